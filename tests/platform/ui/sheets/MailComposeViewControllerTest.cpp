// The composer stays on the screen until its delegate dismisses it, and its
// Outbox message lists the attachments it left beside it.

#include "platform/ui/sheets/MailComposeViewController.hpp"

#include "tests/platform/ui/sheets/SheetFixture.hpp"

using namespace platform;

namespace {

using MailComposeViewControllerTest = sheettest::SheetTest;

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
