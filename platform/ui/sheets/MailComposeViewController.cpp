#include "platform/ui/sheets/MailComposeViewController.hpp"

#include "platform/foundation/Format.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/ui/sheets/Outbox.hpp"

namespace platform {
namespace {

bool& mailAccount() {
    static bool can = true;
    return can;
}

const bool registered = addServicesResetHook([] { mailAccount() = true; });

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const auto& p : parts) {
        if (!text.empty())
            text += separator;
        text += p;
    }
    return text;
}

}  // namespace

bool MailComposeViewController::canSendMail() {
    return mailAccount();
}
void MailComposeViewController::setCanSendMail(bool can) {
    mailAccount() = can;
}

void MailComposeViewController::setToRecipients(std::vector<std::string> recipients) {
    to_ = std::move(recipients);
    refreshPanel();
}

void MailComposeViewController::setSubject(std::string subject) {
    subject_ = std::move(subject);
    refreshPanel();
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    body_ = std::move(body);
    html_ = isHTML;
    refreshPanel();
}

void MailComposeViewController::addAttachmentData(std::vector<uint8_t> data, std::string mimeType,
                                                  std::string fileName) {
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
}

std::string MailComposeViewController::sheetTitle() const {
    return subject_.empty() ? "New Message" : subject_;
}

std::string MailComposeViewController::sheetMessage() const {
    return format("To: %@\n%@", joined(to_, ", "), body_);
}

std::vector<SheetButton> MailComposeViewController::buttons() const {
    return {{kSendTitle}, {kSaveTitle}, {kCancelTitle, SheetButtonStyle::Cancel}};
}

void MailComposeViewController::buttonPressed(const std::string& title) {
    if (title == kSendTitle) {
        finish(MailComposeResult::Sent);
    } else if (title == kSaveTitle) {
        finish(MailComposeResult::Saved);
    } else {
        finish(MailComposeResult::Cancelled);
    }
}

void MailComposeViewController::finish(MailComposeResult result) {
    result_ = result;
    std::optional<std::string> error;
    if (result == MailComposeResult::Failed)
        error = "The message could not be sent.";
    auto keep = shared_from_this();
    if (auto d = mailComposeDelegate())
        d->mailComposeControllerDidFinish(*this, result, error);
}

std::string MailComposeViewController::emlText() const {
    std::string text;
    text += format("To: %@\r\n", joined(to_, ", "));
    text += format("Subject: %@\r\n", subject_);
    text += "MIME-Version: 1.0\r\n";
    text += format("Content-Type: %@; charset=utf-8\r\n", html_ ? "text/html" : "text/plain");
    for (const auto& a : attachments_) {
        text +=
            format("X-Attachment: %@ (%@, %zu bytes)\r\n", a.fileName, a.mimeType, a.data.size());
    }
    text += "\r\n";
    text += body_;
    return text;
}

void MailComposeViewController::handOn() {
    int entry = Outbox::nextEntry();
    keepOutboxFile(Outbox::writeText(entry, "mail", emlText(), "eml"), "the mail");
    for (const auto& a : attachments_) {
        keepOutboxFile(Outbox::writeBytes(entry, "mail-attachment-" + a.fileName, a.data),
                       a.fileName);
    }
}

}  // namespace platform
