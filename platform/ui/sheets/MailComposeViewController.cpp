/*
 * Implements the mail composer. Recipient, subject and body setters store the field and refresh
 * the panel. The sheet shows the subject, or "New Message", as title, and the recipients and body
 * as message; handOn writes the message and each attachment into the Outbox. Every ending goes
 * through finishWithError, which records the result and tells the delegate. Whether mail can be
 * sent is one process-wide flag, set back to true by the services reset hook.
 */
#include "platform/ui/sheets/MailComposeViewController.hpp"

#include "platform/foundation/Format.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/ui/sheets/Outbox.hpp"

namespace platform {
namespace {

// Used both by a failed Send and by finish(Failed).
constexpr const char* kNotSentError = "The message could not be sent.";

// A function-local static, so the flag is made on first use and shared by all composers.
bool& mailAccount() {
    static bool can = true;
    return can;
}

// The hook is added during static initialisation; the bool exists only to force that call.
const bool registered = addServicesResetHook([] { mailAccount() = true; });

// The separator goes only between parts: {"a","b"} with ", " gives "a, b", and an empty list gives
// "".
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
    // Unlike the other setters this refreshes nothing; sheetTitle and sheetMessage show no
    // attachments.
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
}

std::string MailComposeViewController::sheetTitle() const {
    return subject_.empty() ? "New Message" : subject_;
}

std::string MailComposeViewController::sheetMessage() const {
    // Recipients {"a@x","b@x"} and body "Hi" give "To: a@x, b@x\nHi".
    return format("To: %@\n%@", joined(to_, ", "), body_);
}

std::vector<SheetButton> MailComposeViewController::buttons() const {
    return {{kSendTitle}, {kSaveTitle}, {kCancelTitle, SheetButtonStyle::Cancel}};
}

void MailComposeViewController::buttonPressed(const std::string& title) {
    // Cancel is reported as Cancelled even when some item was not handed on.
    if (title == kCancelTitle) {
        finish(MailComposeResult::Cancelled);
        return;
    }
    const bool send = title == kSendTitle;
    // A mail the device could not keep whole was neither sent nor saved.
    if (!itemsNotHandedOn().empty()) {
        finishWithError(MailComposeResult::Failed,
                        send ? kNotSentError : "The message could not be saved as a draft.");
        return;
    }
    finish(send ? MailComposeResult::Sent : MailComposeResult::Saved);
}

std::optional<SystemSheet::Notice> MailComposeViewController::noticeForChoice(
    const std::string& button) const {
    // Any other button, Save Draft included, gets the draft notice.
    if (button == kSendTitle)
        return Notice{"Not sent", "The mail could not be sent."};
    return Notice{"Not saved", "The mail could not be saved as a draft."};
}

void MailComposeViewController::finish(MailComposeResult result) {
    // Only Failed carries an error.
    finishWithError(result, result == MailComposeResult::Failed
                                ? std::optional<std::string>(kNotSentError)
                                : std::nullopt);
}

void MailComposeViewController::finishWithError(MailComposeResult result,
                                                const std::optional<std::string>& error) {
    result_ = result;
    // Holds the composer alive through the delegate call, since the delegate may dismiss it and
    // drop the last other reference. result_ is set first, so result() already reads the outcome
    // in the callback.
    auto keep = shared_from_this();
    if (auto d = mailComposeDelegate())
        d->mailComposeControllerDidFinish(*this, result, error);
}

// Each header ends in CRLF, and a blank line separates the headers from the body. Attachments
// appear only as headers, such as "X-Attachment: a.pdf (application/pdf, 2048 bytes)"; their bytes
// go to files of their own.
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
    // A successful write leaves entry unchanged, and the labels differ, so the attachments usually
    // land under the mail's own number.
    keepOutboxFile(Outbox::writeText(entry, "mail", emlText(), "eml"), "the mail");
    for (const auto& a : attachments_) {
        keepOutboxFile(Outbox::writeBytes(entry, "mail-attachment-" + a.fileName, a.data),
                       a.fileName);
    }
}

}  // namespace platform
