/*
 * Opens dialogs through a `DialogController` in C++ and checks what a `DialogHost` bound to it
 * draws and how it answers keys and clicks. A test asks the controller for a dialog, settles the
 * scene so that its items exist, finds them by object name and acts on them. Whether the dialog
 * closed is read from the controller's open count, not from the view. The tests of one fixture
 * share a wide window's setup, while the narrow test builds its own controller and scene in the
 * same order.
 */
#include "kit_scene.h"
#include "kit/dialog_controller.h"

using quorvel::DialogController;
using quorvel::DialogState;

namespace {

class DialogsUiTest : public ::testing::Test {
 protected:
  // The context property is set before the text is loaded, because the host's binding looks up
  // `dialogs` as it is created.
  void SetUp() override {
    scene.context()->setContextProperty("dialogs", &controller);
    scene.load("Item { DialogHost { anchors.fill: parent; controller: dialogs } }");
  }
  // The controller outlives the scene whose views are bound to it.
  DialogController controller;
  KitScene scene{{1600, 900}};
};

// With no secondary handler given, Escape closes the dialog and the caller awaiting it goes on.
TEST_F(DialogsUiTest, InfoDialogShowsItsTextsAndEscapeWithoutSecondaryCloses) {
  bool finished = false;
  // The coroutine reaches `controller` and `finished` through the lambda object, so the lambda is
  // kept in a named variable that lives until the wait has ended. Calling a temporary lambda would
  // leave those references dangling after the first suspension.
  auto wait = [&]() -> QCoro::Task<void> {
    // The task is made before it is awaited (g++ 12 miscompiles a call with
    // values written inside the co_await).
    auto shown = controller.showInfoDialog(
        {.title = "Update available", .text = "A new version is out.", .primaryLabel = "Update"});
    co_await std::move(shown);
    finished = true;
  };
  // The task starts at once and runs up to its `co_await`, so the dialog is already requested when
  // the scene settles.
  auto task = wait();
  scene.settle();
  auto* title = scene.find("infoDialogTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->property("text").toString(), "Update available");
  EXPECT_FALSE(scene.find("infoDialogSecondary")->isVisible());
  // The dialog is at most 560 wide on a wide window.
  EXPECT_LE(scene.find("infoDialog")->width(), 560);

  // Escape with Shift held is not the closing key; the dialog has to stay open for the plain
  // Escape that follows.
  scene.key(Qt::Key_Escape, Qt::ShiftModifier);
  EXPECT_EQ(controller.openCount(), 1);
  scene.key(Qt::Key_Escape);
  EXPECT_EQ(controller.openCount(), 0);
  // The waiting caller resumes from the event loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 1000));
}

// A secondary handler takes the place of the default closing. This one only counts, so the dialog
// is still open afterwards.
TEST_F(DialogsUiTest, EscapeRunsOnSecondaryEvenWhenTheButtonIsHidden) {
  int secondary = 0;
  auto task = controller.showInfoDialog({.title = "t", .primaryLabel = "OK", .onSecondary = [&](DialogState&) { ++secondary; }});
  scene.settle();
  scene.key(Qt::Key_Escape);
  EXPECT_EQ(secondary, 1);
  EXPECT_EQ(controller.openCount(), 1);
}

// The primary button runs its handler on each click and leaves closing to that handler. The
// secondary button is shown by `showSecondary` even without a label, and having no handler it
// closes the dialog.
TEST_F(DialogsUiTest, PrimaryDoesNotCloseByItselfAndAnUnlabelledSecondaryStillWorks) {
  int primary = 0;
  auto task = controller.showInfoDialog(
      {.title = "t", .primaryLabel = "OK", .onPrimary = [&](DialogState&) { ++primary; }, .showSecondary = true});
  scene.settle();
  scene.click(scene.find("infoDialogPrimary"));
  // The second click counts too, which shows that the first neither closed the dialog nor locked
  // the button.
  scene.click(scene.find("infoDialogPrimary"));
  EXPECT_EQ(primary, 2);
  EXPECT_EQ(controller.openCount(), 1);
  auto* secondary = scene.find("infoDialogSecondary");
  ASSERT_TRUE(secondary->isVisible());
  scene.click(secondary);
  EXPECT_EQ(controller.openCount(), 0);
}

TEST_F(DialogsUiTest, DestructiveConfirmationColoursAndButtons) {
  int confirmed = 0;
  controller.showConfirmDialog({.title = "Delete channel?",
                                .text = "This cannot be undone.",
                                .cancelLabel = "Cancel",
                                .confirmLabel = "Delete",
                                .onConfirm = [&](DialogState&) { ++confirmed; },
                                .destructive = true});
  scene.settle();
  // The expected colours come from the dialog's own palette, so the test checks which role each
  // label uses and holds whatever the theme's values are.
  QObject* colors = scene.find<QObject>("confirmDialog")->property("colors").value<QObject*>();
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(scene.find("confirmDialogConfirmLabel")->property("color"), colors->property("error"));
  EXPECT_EQ(scene.find("confirmDialogCancelLabel")->property("color"), colors->property("primary"));

  scene.click(scene.find("confirmDialogConfirm"));
  // Confirming runs the handler but does not close; the dialog goes away only with the cancel
  // click below.
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(controller.openCount(), 1);
  scene.click(scene.find("confirmDialogCancel"));
  EXPECT_EQ(controller.openCount(), 0);
}

// Without `destructive` the confirm label takes the primary colour, which the cancel label has in
// the destructive form, and cancel steps back to the muted text colour.
TEST_F(DialogsUiTest, PlainConfirmationColoursAndATapOutsideCloses) {
  controller.showConfirmDialog({.title = "Join?", .cancelLabel = "Cancel", .confirmLabel = "Join"});
  scene.settle();
  QObject* colors = scene.find<QObject>("confirmDialog")->property("colors").value<QObject*>();
  EXPECT_EQ(scene.find("confirmDialogConfirmLabel")->property("color"), colors->property("primary"));
  EXPECT_EQ(scene.find("confirmDialogCancelLabel")->property("color"), colors->property("textOnSurfaceVariant"));
  // The point is well outside: a centred dialog at most 560 wide in a 1600 wide window starts no
  // further left than 520.
  QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  scene.settle();
  EXPECT_EQ(controller.openCount(), 0);
}

TEST(DialogsNarrowUiTest, KeepsTheInsetFromTheWindowEdges) {
  DialogController controller;
  KitScene scene({360, 640});
  scene.context()->setContextProperty("dialogs", &controller);
  scene.load("Item { DialogHost { anchors.fill: parent; controller: dialogs } }");
  // A title of 300 letters without a space pushes the dialog to its greatest width, so the inset
  // is what limits it.
  controller.showConfirmDialog({.title = QString(300, 'w'), .cancelLabel = "No", .confirmLabel = "Yes"});
  scene.settle();
  auto* dialog = scene.find("confirmDialog");
  ASSERT_NE(dialog, nullptr);
  // The window is 360 wide and 40 stay free on each side: 360 - 2 * 40 = 280, with the left edge
  // at 40.
  EXPECT_EQ(dialog->width(), 280);
  EXPECT_EQ(dialog->mapToScene(QPointF(0, 0)).x(), 40);
}

// A short question (the sign-out one) is as high as its content, centred,
// not stretched to the window.
TEST_F(DialogsUiTest, AShortQuestionIsAsHighAsItsContentAndCentred) {
  controller.showConfirmDialog({.title = "Sign out", .text = "Do you want to sign out?", .cancelLabel = "No",
                                .confirmLabel = "Yes", .destructive = true});
  scene.settle();
  auto* dialog = scene.find("confirmDialog");
  ASSERT_NE(dialog, nullptr);
  auto* text = scene.find("confirmDialogText");
  EXPECT_LT(dialog->height(), 300);
  // The title and the buttons need room besides the text, so the lower bound catches a dialog that
  // has collapsed onto its text.
  EXPECT_GT(dialog->height(), text->height() + 48);
  EXPECT_LE(dialog->width(), 560);
  const QPointF centre = dialog->mapToScene(QPointF(dialog->width() / 2, dialog->height() / 2));
  // Half of the 1600 by 900 window, with one pixel allowed for rounding.
  EXPECT_NEAR(centre.x(), 800, 1);
  EXPECT_NEAR(centre.y(), 450, 1);
}

}  // namespace
