#pragma once
// The mail composer: recipients, subject, body and attachments set by the
// app, then Send, Save Draft or Cancel pressed by a person. As on the
// platform the composer does not close itself: its delegate hears the
// result and dismisses it. The message is left in the Outbox as an
// .eml-style text (attachments beside it) when the composer is first shown;
// a message that could not be left there whole fails to send or save.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/sheets/SystemSheet.hpp"

namespace platform {

class MailComposeViewController;

// The platform's numbers.
enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MailComposeViewControllerDelegate {
  public:
    virtual ~MailComposeViewControllerDelegate() = default;
    virtual void mailComposeControllerDidFinish(MailComposeViewController& controller,
                                                MailComposeResult result,
                                                const std::optional<std::string>& error) {}
};

struct MailAttachment {
    std::vector<uint8_t> data;
    std::string mimeType;
    std::string fileName;
};

class MailComposeViewController : public SystemSheet {
  public:
    // Whether the simulated device has a mail account (it has unless a test
    // or script says otherwise).
    static bool canSendMail();
    static void setCanSendMail(bool can);

    void setToRecipients(std::vector<std::string> recipients);
    const std::vector<std::string>& toRecipients() const { return to_; }
    void setSubject(std::string subject);
    const std::string& subject() const { return subject_; }
    void setMessageBody(std::string body, bool isHTML);
    const std::string& messageBody() const { return body_; }
    bool isHTML() const { return html_; }
    void addAttachmentData(std::vector<uint8_t> data, std::string mimeType, std::string fileName);
    const std::vector<MailAttachment>& attachments() const { return attachments_; }

    std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const {
        return delegate_.lock();
    }
    void setMailComposeDelegate(const std::shared_ptr<MailComposeViewControllerDelegate>& d) {
        delegate_ = d;
    }

    static constexpr const char* kSendTitle = "Send";
    static constexpr const char* kSaveTitle = "Save Draft";
    static constexpr const char* kCancelTitle = "Cancel";

    // Ends the composing with a result (Failed has no button: a script
    // uses this), telling the delegate.
    void finish(MailComposeResult result);
    std::optional<MailComposeResult> result() const { return result_; }

    // The message as it is left in the Outbox.
    std::string emlText() const;

    std::string kind() const override { return "mail"; }
    std::string sheetTitle() const override;
    std::string sheetMessage() const override;
    std::vector<SheetButton> buttons() const override;

  protected:
    void buttonPressed(const std::string& title) override;
    void handOn() override;
    // "The mail could not be sent."
    std::optional<Notice> noticeForChoice(const std::string& button) const override;

  private:
    void finishWithError(MailComposeResult result, const std::optional<std::string>& error);

    std::vector<std::string> to_;
    std::string subject_;
    std::string body_;
    bool html_ = false;
    std::vector<MailAttachment> attachments_;
    std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
    std::optional<MailComposeResult> result_;
};

}  // namespace platform
