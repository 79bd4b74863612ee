// The composer stays on the screen until its delegate dismisses it, its
// Outbox message lists the attachments it left beside it, and a message it
// could not leave there whole fails, which the device says.

#include "platform/ui/sheets/MailComposeViewController.hpp"

#include <optional>

#include "platform/foundation/Format.hpp"
#include "tests/platform/ui/sheets/SheetFixture.hpp"

using namespace platform;

namespace {

using MailComposeViewControllerTest = sheettest::SheetTest;
using sheettest::OutboxState;

// Hears the result and dismisses the composer as the app's settings screen
// does: sliding away.
struct Dismisser : MailComposeViewControllerDelegate {
    bool dismisses = true;
    std::string heard;
    void mailComposeControllerDidFinish(MailComposeViewController& controller,
                                        MailComposeResult result,
                                        const std::optional<std::string>& error) override {
        heard = format("%d %@", static_cast<int>(result), error.value_or("-"));
        if (dismisses)
            controller.dismiss(true);
    }
};

}  // namespace

TEST_F(MailComposeViewControllerTest, WithoutADelegateTheComposerDoesNotCloseItself) {
    auto mail = std::make_shared<MailComposeViewController>();
    present(mail);
    EXPECT_TRUE(mail->answer("Send"));
    EXPECT_EQ(mail->result(), MailComposeResult::Sent);
    EXPECT_TRUE(mail->isPresented());
}

TEST_F(MailComposeViewControllerTest, AttachmentsAreLeftBesideTheMessage) {
    auto mail = std::make_shared<MailComposeViewController>();
    mail->setToRecipients({"a@example.org", "b@example.org"});
    mail->setSubject("Field");
    mail->setMessageBody("<p>See the file.</p>", true);
    mail->addAttachmentData({'<', 'k', 'm', 'l', '/', '>'}, "application/vnd.google-earth.kml+xml",
                            "velmorant.kml");
    present(mail);
    EXPECT_EQ(outboxNames(),
              (std::vector<std::string>{"001-mail-attachment-velmorant.kml", "001-mail.eml"}));
    EXPECT_EQ(outboxText("001-mail-attachment-velmorant.kml"), "<kml/>");
    EXPECT_EQ(outboxText("001-mail.eml"),
              "To: a@example.org, b@example.org\r\nSubject: Field\r\nMIME-Version: 1.0\r\n"
              "Content-Type: text/html; charset=utf-8\r\n"
              "X-Attachment: velmorant.kml (application/vnd.google-earth.kml+xml, 6 bytes)\r\n"
              "\r\n<p>See the file.</p>");
}

// Was: a mail the Outbox could not take was reported Sent (or Saved) and
// nothing was said.
TEST_F(MailComposeViewControllerTest, AMailNotKeptWholeFailsAndIsSaidNotSent) {
    struct Row {
        const char* name;
        OutboxState outbox;
        bool dismissed;  // by its delegate
        const char* pressed;
        const char* heard;  // the result's number and the error
        const char* said;   // "" when nothing is
    };
    const Row rows[] = {
        {"sent", OutboxState::AFile, true, "Send", "3 The message could not be sent.",
         "Not sent / The mail could not be sent."},
        {"saved as a draft", OutboxState::AFile, true, "Save Draft",
         "3 The message could not be saved as a draft.",
         "Not saved / The mail could not be saved as a draft."},
        {"the attachment past a full disk", OutboxState::Full, true, "Send",
         "3 The message could not be sent.", "Not sent / The mail could not be sent."},
        {"said over a composer its delegate keeps", OutboxState::AFile, false, "Send",
         "3 The message could not be sent.", "Not sent / The mail could not be sent."},
        {"cancelled: nothing is said", OutboxState::AFile, true, "Cancel", "0 -", ""},
        {"kept whole: sent", OutboxState::Writable, true, "Send", "2 -", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto delegate = std::make_shared<Dismisser>();
        delegate->dismisses = row.dismissed;
        auto mail = std::make_shared<MailComposeViewController>();
        mail->setSubject("Feedback");
        mail->addAttachmentData(std::vector<uint8_t>(8192, 'k'), "application/octet-stream",
                                "field.kml");
        mail->setMailComposeDelegate(delegate);
        ASSERT_NO_FATAL_FAILURE(showWithOutbox(row.outbox, [&] { present(mail); }));
        ASSERT_TRUE(mail->answer(row.pressed));
        EXPECT_EQ(delegate->heard, row.heard);
        if (row.dismissed) {
            // Nothing is presented over a composer that is sliding away.
            EXPECT_EQ(sheettest::shownAlert(), "");
        }
        RunLoop::main().advance(1);
        EXPECT_EQ(sheettest::shownAlert(), row.said);
        if (*row.said)
            sheettest::pressAlertOK();
        EXPECT_EQ(mail->isPresented(), !row.dismissed);
        if (!row.dismissed)
            mail->dismiss(false);
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }
}
