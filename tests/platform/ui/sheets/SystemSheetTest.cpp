// Every sheet presented, answered by button title, leaving its Outbox files;
// the alert's order of dismissal and handler; the registry the simulator
// reads; the drawn backdrop; and the reset of the sheet services.

#include "platform/ui/sheets/SystemSheet.hpp"

#include <functional>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/FeedbackGenerator.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TouchDriver.hpp"
#include "platform/ui/sheets/ActivityViewController.hpp"
#include "platform/ui/sheets/AlertController.hpp"
#include "platform/ui/sheets/ColorPickerViewController.hpp"
#include "platform/ui/sheets/DocumentInteractionController.hpp"
#include "platform/ui/sheets/MailComposeViewController.hpp"
#include "platform/ui/sheets/Pasteboard.hpp"
#include "platform/ui/sheets/StoreProductViewController.hpp"
#include "platform/ui/sheets/StoreReviewController.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/platform/ui/sheets/SheetFixture.hpp"

using namespace platform;

namespace {

using SystemSheetTest = sheettest::SheetTest;

Image redSquare() {
    return Image::draw({4, 4}, 1, Image::Opacity::Opaque,
                       [](Canvas& c) { c.fillRect(Rect(0, 0, 4, 4), Color::rgba(1, 0, 0)); });
}

// Delegates that write what they hear and, as the app's screens do, dismiss
// the sheets that do not close themselves.
struct Heard : MailComposeViewControllerDelegate,
               StoreProductViewControllerDelegate,
               ColorPickerViewControllerDelegate,
               DocumentInteractionControllerDelegate {
    // The last thing heard. Each row compares it with its heard column after the answer and clears
    // it first.
    std::string text;
    void mailComposeControllerDidFinish(MailComposeViewController& c, MailComposeResult r,
                                        const std::optional<std::string>&) override {
        // The result is stored as a number, so answering Send gives "mail 2".
        text = format("mail %d", static_cast<int>(r));
        c.dismiss(true);
    }
    void productViewControllerDidFinish(StoreProductViewController& c) override {
        text = "store done";
        c.dismiss(true);
    }
    // No dismiss here, yet the row expects the picker gone after Done, so the picker closes
    // itself.
    void colorPickerViewControllerDidFinish(ColorPickerViewController&) override {
        text = "colour done";
    }
    void documentInteractionControllerDidDismissOptionsMenu(
        DocumentInteractionController&) override {
        text = "document dismissed";
    }
};

}  // namespace

// Each row builds and presents one sheet, checks its kind and the Outbox files it wrote, answers
// it by button title, and then checks what the delegate or handler heard and that nothing is left
// presented.
TEST_F(SystemSheetTest, EachSheetIsPresentedAnsweredAndLeavesItsOutboxFiles) {
    auto heard = std::make_shared<Heard>();
    std::string kml = "<kml>one</kml>";
    std::string kmlPath = appendPathComponent(documentsDirectory(), "velmorant.kml");
    ASSERT_TRUE(FileManager::writeAtomically(kmlPath, kml));

    struct Row {
        const char* name;
        std::function<std::shared_ptr<SystemSheet>()> show;
        std::string kind;
        // An empty text means only the file's name is checked, as for the PNG.
        std::vector<std::pair<std::string, std::string>> outbox;  // name, text ("" any)
        std::string answer;
        std::string heard;
    };
    const std::vector<Row> rows = {
        {"alert",
         [&] {
             auto alert = AlertController::make("TITLE", "Delete?", AlertControllerStyle::Alert);
             // Only YES has a handler, which stores the action's title, so answering YES leaves
             // "YES".
             alert->addAction(AlertAction::make("YES", AlertActionStyle::Default,
                                                [&](AlertAction& a) { heard->text = a.title(); }));
             alert->addAction(AlertAction::make("NO", AlertActionStyle::Cancel));
             present(alert);
             return alert;
         },
         "alert",
         {},
         "YES",
         "YES"},
        {"share of texts and a picture",
         [&] {
             auto share = std::make_shared<ActivityViewController>(std::vector<ActivityItem>{
                 ActivityItem::makeText("Field\n"), ActivityItem::makeImage(redSquare()),
                 ActivityItem::makeText("1 48.200, -1.500\n")});
             // The activity type and the done flag are formatted together, so Mail with done set
             // gives "Mail 1". The link-and-file row sets no handler, so its Cancel leaves the
             // text empty.
             share->setCompletionWithItemsHandler([&](const ActivityType& type, bool done) {
                 heard->text = format("%@ %d", type, done);
             });
             present(share);
             return share;
         },
         "share",
         {{"001-share-1.txt", "Field\n"},
          {"001-share-2.png", ""},
          {"001-share-3.txt", "1 48.200, -1.500\n"}},
         "Mail",
         "Mail 1"},
        {"share of a link and a file",
         [&] {
             // Outbox files are named 001-share- plus the item's number counted from 1. A URL item
             // becomes a -url.txt file holding the link and a newline. A file item keeps its own
             // name and its bytes.
             auto share = std::make_shared<ActivityViewController>(std::vector<ActivityItem>{
                 ActivityItem::makeURL("https://example.org/app?ls=1&mt=8"),
                 ActivityItem::makeFile(kmlPath)});
             present(share);
             return share;
         },
         "share",
         {{"001-share-1-url.txt", "https://example.org/app?ls=1&mt=8\n"},
          {"001-share-2-velmorant.kml", kml}},
         "Cancel",
         ""},
        {"document hand-off",
         [&]() -> std::shared_ptr<SystemSheet> {
             // The document controller is not itself the sheet: presentOptionsMenuFromRect must
             // return true, and the row answers the options menu it presents.
             auto doc = DocumentInteractionController::make(kmlPath);
             doc->name = "TITLE";
             doc->setDelegate(heard);
             EXPECT_TRUE(
                 doc->presentOptionsMenuFromRect(Rect(0, 100, 390, 54), screen->view(), true));
             // Waits out the presentation slide, as present() does for the other rows.
             RunLoop::main().advance(0.5);
             return doc->optionsMenu();
         },
         "document",
         {{"001-document-velmorant.kml", kml}},
         "Save to Files",
         "document dismissed"},
        {"mail",
         [&] {
             auto mail = std::make_shared<MailComposeViewController>();
             mail->setToRecipients({"support@example.org"});
             mail->setSubject("FEEDBACK");
             // The .eml text written for this row has CRLF headers and a text/plain content type,
             // and the body is written with no newline after it.
             mail->setMessageBody("FEEDBACKNOTE", false);
             mail->setMailComposeDelegate(heard);
             present(mail);
             return mail;
         },
         "mail",
         {{"001-mail.eml",
           "To: support@example.org\r\nSubject: FEEDBACK\r\nMIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n\r\nFEEDBACKNOTE"}},
         "Send",
         "mail 2"},
        {"colour picker",
         [&] {
             auto picker = std::make_shared<ColorPickerViewController>();
             picker->setDelegate(heard);
             present(picker);
             return picker;
         },
         "colour",
         {},
         "Done",
         "colour done"},
        {"store page",
         [&] {
             auto store = std::make_shared<StoreProductViewController>();
             store->setDelegate(heard);
             // The store page is presented only from the load callback, and only if the load
             // succeeded. Capturing store keeps it alive until that callback, and the 0.5 s
             // advance delivers the answer and ends the slide.
             store->loadProduct(1234567890, [&, store](bool ok, const auto&) {
                 if (ok)
                     screen->present(store, true);
             });
             RunLoop::main().advance(0.5);
             return store;
         },
         "store",
         {},
         "Done",
         "store done"},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // relaunch clears what the sheet services held, as the reset test checks. The KML file is
        // then written again and the Outbox emptied, so each row's files start at 001.
        FreshServices::relaunch();
        ASSERT_TRUE(FileManager::writeAtomically(kmlPath, kml));
        for (const auto& path : Outbox::entries())
            FileManager::removeItem(path);
        heard->text.clear();

        auto sheet = row.show();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(SystemSheet::presented(), sheet);
        EXPECT_EQ(sheet->kind(), row.kind);
        EXPECT_EQ(sheet->outboxFiles().size(), row.outbox.size());
        std::vector<std::string> names;
        for (const auto& [name, text] : row.outbox) {
            names.push_back(name);
            if (!text.empty()) {
                EXPECT_EQ(outboxText(name), text) << name;
            }
        }
        // outboxNames keeps the Outbox's entry order, so the row's list must match both the file
        // names and their order.
        EXPECT_EQ(outboxNames(), names);

        // answer is true only when the sheet is presented and has a button with that title; the
        // half second lets the dismissal slide finish.
        EXPECT_TRUE(sheet->answer(row.answer));
        RunLoop::main().advance(0.5);
        EXPECT_EQ(heard->text, row.heard);
        EXPECT_FALSE(sheet->isPresented());
        EXPECT_EQ(SystemSheet::presented(), nullptr);
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }
}

TEST_F(SystemSheetTest, AnAlertIsOffTheScreenBeforeItsHandlerRuns) {
    std::vector<std::string> seen;
    auto alert = AlertController::make("TITLE", "GPS_AUTHOR_REQUEST", AlertControllerStyle::Alert);
    alert->addAction(AlertAction::make("YES", AlertActionStyle::Default, [&](AlertAction& a) {
        seen.push_back(a.title());
        // A handler may present the next sheet at once.
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }));
    alert->addAction(AlertAction::make("NO", AlertActionStyle::Cancel));

    // answer refuses a sheet that is not presented, a title it lacks, and any answer once the
    // sheet has gone; only the YES handler runs.
    EXPECT_FALSE(alert->answer("YES")) << "not presented yet";
    present(alert);
    EXPECT_FALSE(alert->answer("MAYBE"));
    EXPECT_TRUE(alert->isPresented());
    EXPECT_TRUE(alert->answer("YES"));
    EXPECT_EQ(seen, std::vector<std::string>{"YES"});
    EXPECT_FALSE(alert->answer("NO")) << "already gone";
}

// An alert keeps its buttons in the order the actions were added. An action sheet moves the Cancel
// action last and keeps the others in order.
TEST_F(SystemSheetTest, ButtonsFollowTheActionsWithTheCancelOfAnActionSheetLast) {
    for (auto style : {AlertControllerStyle::Alert, AlertControllerStyle::ActionSheet}) {
        auto alert = AlertController::make("", "", style);
        alert->addAction(AlertAction::make("NO", AlertActionStyle::Cancel));
        alert->addAction(AlertAction::make("DELETE", AlertActionStyle::Destructive));
        alert->addAction(AlertAction::make("KEEP", AlertActionStyle::Default));
        std::vector<std::string> titles;
        for (const auto& b : alert->buttons())
            titles.push_back(b.title);
        std::vector<std::string> want = style == AlertControllerStyle::Alert
                                            ? std::vector<std::string>{"NO", "DELETE", "KEEP"}
                                            : std::vector<std::string>{"DELETE", "KEEP", "NO"};
        EXPECT_EQ(titles, want);
    }
}

TEST_F(SystemSheetTest, ATapOnAPanelButtonAnswersTheSheet) {
    std::string pressed;
    auto alert =
        AlertController::make("TITLE", "RESTARTMEASURECONFIRM", AlertControllerStyle::Alert);
    alert->addAction(AlertAction::make("YES", AlertActionStyle::Default,
                                       [&](AlertAction& a) { pressed = a.title(); }));
    alert->addAction(AlertAction::make("NO", AlertActionStyle::Cancel,
                                       [&](AlertAction& a) { pressed = a.title(); }));
    present(alert);
    window->layoutIfNeeded();

    // The backdrop dims the white screen; the panel is light.
    Image shot = renderWindow(*window, 1);
    Color corner = shot.pixelColor(5, 5);
    // The white screen under the backdrop reads about 0.6 in red at a corner far from the panel.
    EXPECT_NEAR(corner.red, 0.6, 0.02);
    std::shared_ptr<Button> no;
    // A std::function lets the lambda call itself to walk every subview in depth for the button
    // titled NO.
    std::function<void(const std::shared_ptr<View>&)> find = [&](const std::shared_ptr<View>& v) {
        if (auto b = std::dynamic_pointer_cast<Button>(v); b && b->currentTitle() == "NO")
            no = b;
        for (const auto& sub : v->subviews())
            find(sub);
    };
    find(alert->view());
    ASSERT_TRUE(no);
    // Converting to nullptr gives window coordinates, which match the picture's pixels at this
    // scale.
    Point centre = no->convertPointTo(no->bounds().center(), nullptr);
    Point besideTitle = no->convertPointTo(Point{8, 8}, nullptr);
    // A point just inside the button's corner shows the panel's light surface, not the dimmed
    // backdrop.
    EXPECT_GT(shot.colorAt(besideTitle).red, 0.9);

    // The tap goes through hit-testing to the button: its handler has run and the alert is gone
    // with no run-loop advance.
    TouchDriver(window).tap(centre);
    EXPECT_EQ(pressed, "NO");
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(SystemSheetTest, AServicesResetForgetsWhatTheSheetServicesHeld) {
    auto alert = AlertController::make("TITLE", "", AlertControllerStyle::Alert);
    alert->addAction(AlertAction::make("OK", AlertActionStyle::Default));
    present(alert);
    Pasteboard::general().setString("copied");
    MailComposeViewController::setCanSendMail(false);
    StoreProductViewController::setLoadOutcome(StoreLoadOutcome::Fail);
    StoreReviewController::requestReview();
    SelectionFeedbackGenerator().selectionChanged();

    // relaunch must bring back the defaults: no sheets presented, an empty pasteboard, mail
    // allowed, loads that succeed, and no review requests or feedback played.
    relaunch();
    EXPECT_TRUE(SystemSheet::presentedSheets().empty());
    EXPECT_FALSE(Pasteboard::general().hasStrings());
    EXPECT_TRUE(MailComposeViewController::canSendMail());
    EXPECT_EQ(StoreProductViewController::loadOutcome(), StoreLoadOutcome::Succeed);
    EXPECT_TRUE(StoreReviewController::requests().empty());
    EXPECT_TRUE(FeedbackGenerator::played().empty());
}
