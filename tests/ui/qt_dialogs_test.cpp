// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operator/qt_dialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace zarvo {
namespace {

// Runs `act` on the modal dialog of type T once it is open.
template <class T>
void whenOpen(std::function<void(T*)> act) {
    // The poll timer lives on the heap because this function returns before the dialog exists. The
    // caller then makes the blocking dialog call, and the event loop inside that call fires the
    // timer. So whenOpen must come before the call that opens the dialog; placed after it, nothing
    // would be there to answer and the call would not return.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopping comes before `act`, since an action may leave the dialog open for a while
            // and a running poll would act on it again 10 ms later. deleteLater is used because
            // the timer is still emitting the signal that runs this lambda.
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    // Ticks that find no modal widget, or one of another type, do nothing and the poll goes on.
    // Each call serves one dialog, so a test that opens several calls whenOpen again for each.
    poll->start(10);
}

// Holds a parent window that is never shown and the dialogs under test. Boxes opened by message()
// outlive the call that made them, so the fixture also has to clear them away between tests.
class QtDialogsTest : public ::testing::Test {
protected:
    // Closes the boxes a test left open, so that the next test's activeModalWidget() and box
    // counts see only its own. The body runs before the members are destroyed, so `window` and
    // `dialogs` still exist here.
    ~QtDialogsTest() override {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(w)) w->close();
        }
    }
    QWidget window;
    // Declared after `window` because it takes its address; members are destroyed in reverse
    // order, so the window outlives it.
    QtDialogs dialogs{&window};
};

// Visible boxes with `text`.
int openBoxesWith(const QString& text) {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // Visibility matters: a box that has been closed stays in the list of top-level widgets
        // until its deferred deletion runs, and must not be counted. The cast gives null for
        // widgets that are no message boxes.
        if (box && box->isVisible() && box->text() == text) ++count;
    }
    return count;
}

// The two error boxes share a text and differ in the informative text, so both open. closeMessage
// is given the text alone and has to take both, while the warning with another text stays.
TEST_F(QtDialogsTest, CloseMessageClosesTheOpenBoxesOfThatTextOnly) {
    dialogs.message(MessageKind::Error, "Ошибка компорта! Проверьте подключение.", "a: b");
    dialogs.message(MessageKind::Error, "Ошибка компорта! Проверьте подключение.", "c: d");
    dialogs.message(MessageKind::Warning, "Контроллер отклонил запись регистра 12!");
    ASSERT_EQ(openBoxesWith("Ошибка компорта! Проверьте подключение."), 2);
    dialogs.closeMessage("Ошибка компорта! Проверьте подключение.");
    QApplication::processEvents();
    EXPECT_EQ(openBoxesWith("Ошибка компорта! Проверьте подключение."), 0);
    EXPECT_EQ(openBoxesWith("Контроллер отклонил запись регистра 12!"), 1);
    dialogs.closeMessage("Ошибка компорта! Проверьте подключение.");  // none open: nothing
}

// No whenOpen is needed here: message() does not wait for an answer, so the box can be inspected
// directly after the call returns.
TEST_F(QtDialogsTest, MessageReturnsAtOnceWithAModalBoxOfItsKind) {
    struct Row {
        MessageKind kind;
        QMessageBox::Icon icon;
    } rows[] = {{MessageKind::Error, QMessageBox::Critical},
                {MessageKind::Information, QMessageBox::Information},
                {MessageKind::Warning, QMessageBox::Warning}};
    for (const Row& row : rows) {
        dialogs.message(row.kind, "Прибор не подключен!");
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), row.icon);
        EXPECT_EQ(box->windowTitle(), titleOf(row.kind));
        EXPECT_EQ(box->text(), "Прибор не подключен!");
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box->button(QMessageBox::Ok)->text(), "OK");
        // QPointer turns null when its object is destroyed, so it can tell a deleted box from one
        // that is merely hidden; the raw `box` must not be used after the deletion below.
        QPointer<QMessageBox> guard(box);
        box->button(QMessageBox::Ok)->click();
        // Deferred deletions normally wait for control to return to an event loop, and the test
        // body runs in none, so they are delivered by hand.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull()) << "the box deletes itself when closed";
    }
}

TEST_F(QtDialogsTest, MessageShowsItsInformativeTextUnderTheText) {
    dialogs.message(MessageKind::Information, "Конфигурация загружена!",
                    "Контроллер отклонил регистры: 20, 38.");
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Конфигурация загружена!");
    EXPECT_EQ(box->informativeText(), "Контроллер отклонил регистры: 20, 38.");
}

// File errors carry the application's name as title, where message() uses titleOf() of its kind.
TEST_F(QtDialogsTest, FileErrorIsAnErrorBoxTitledWithTheApplicationAndGivesTheReason) {
    dialogs.fileError("File not found.", "No such file or directory");
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->windowTitle(), "ZARVO");
    EXPECT_EQ(box->text(), "File not found.");
    EXPECT_EQ(box->informativeText(), "No such file or directory");
    EXPECT_EQ(box->button(QMessageBox::Ok)->text(), "OK");
}

// Returns a list of its own, so a caller may close boxes while going through it without disturbing
// the walk.
std::vector<QMessageBox*> openBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->isVisible()) boxes.push_back(box);
    }
    return boxes;
}

// A warning that comes back every few ticks while its box is open leaves one box; a box of
// another kind or text opens beside it, and once the box is closed the message opens again.
TEST_F(QtDialogsTest, ABoxStillOpenIsNotOpenedAgain) {
    const QString refused = QString::fromUtf8("Контроллер отклонил запись регистра 80!");
    for (int i = 0; i < 5; ++i) dialogs.message(MessageKind::Warning, refused);
    ASSERT_EQ(openBoxes().size(), 1u);
    dialogs.message(MessageKind::Error, refused);
    dialogs.message(MessageKind::Warning,
                    QString::fromUtf8("Контроллер отклонил запись регистра 81!"));
    dialogs.fileError("File not found.", "No such file or directory");
    dialogs.fileError("File not found.", "No such file or directory");
    dialogs.fileError("File not found.", "Permission denied");
    // One box from the five equal warnings, one error with the same text, one warning for register
    // 81, and two file errors: the repeated pair gives one box, the other reason a second. 1 + 1 +
    // 1 + 2 = 5.
    EXPECT_EQ(openBoxes().size(), 5u);

    for (QMessageBox* box : openBoxes()) {
        // The icon is compared as well as the text, since the error box with the same text has to
        // stay open; that leaves four.
        if (box->text() == refused && box->icon() == QMessageBox::Warning)
            box->button(QMessageBox::Ok)->click();
    }
    EXPECT_EQ(openBoxes().size(), 4u);
    // The closed box may still exist as a hidden widget, so the check for an open duplicate must
    // not be satisfied by it.
    dialogs.message(MessageKind::Warning, refused);  // before the closed box is deleted
    EXPECT_EQ(openBoxes().size(), 5u);
}

// question() blocks until it is answered, yet timers must keep firing meanwhile. Each row gives
// one way to end the box and the result expected from it.
TEST_F(QtDialogsTest, QuestionIsTrueOnlyForOkAndTimersRunWhileItIsOpen) {
    struct Row {
        std::function<void(QMessageBox*)> answer;
        bool result;
    } rows[] = {
        {[](QMessageBox* b) { b->button(QMessageBox::Ok)->click(); }, true},
        {[](QMessageBox* b) { b->button(QMessageBox::Cancel)->click(); }, false},
        {[](QMessageBox* b) { b->reject(); }, false},  // closed from the title bar or Esc
    };
    for (const Row& row : rows) {
        int ticks = 0;
        QTimer exchangeClock;
        QObject::connect(&exchangeClock, &QTimer::timeout, [&ticks] { ++ticks; });
        exchangeClock.start(5);
        // Capturing the loop's locals by reference is sound because question() returns only after
        // the answer has been given, while `ticks` and `row` are still in scope.
        whenOpen<QMessageBox>([&ticks, &row](QMessageBox* box) {
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
            EXPECT_EQ(box->button(QMessageBox::Ok)->text(), "OK");
            EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), QString::fromUtf8("Отмена"));
            // The answer is held back until the clock has ticked three times, which it can do only
            // if the box's own event loop serves timers. A second timer waits for that, so the
            // handler returns at once and blocks nothing.
            auto* wait = new QTimer;
            QObject::connect(wait, &QTimer::timeout, [wait, box, &ticks, &row] {
                if (ticks < 3) return;
                wait->deleteLater();
                // Stopped before answering, so the box is answered once.
                wait->stop();
                row.answer(box);
            });
            wait->start(5);
        });
        EXPECT_EQ(dialogs.question("Сброс сигнала ПОЖАР! Продолжить?"), row.result);
        EXPECT_GE(ticks, 3);
    }
}

// Each dialog offers the name it is given, filters on "*.dat", and returns a typed name: the
// save dialog with ".dat" added when it has no extension, the open dialog as typed.
TEST_F(QtDialogsTest, FileDialogsOfferTheLastNameAndReturnATypedName) {
    QTemporaryDir dir;
    // `offered` is the name passed to the dialog, `typed` what the operator enters, and `returned`
    // the file name expected inside `dir`. For saving, "plant" becomes "plant.dat" while
    // "plant.bak" keeps its own extension; for opening, "plant" stays as it is.
    struct Row {
        bool save;
        QString offered;
        QString typed;
        QString returned;
    } rows[] = {
        {true, QString(), "plant", "plant.dat"},
        {true, dir.filePath("old.dat"), "plant.bak", "plant.bak"},
        {false, "*.dat", "plant", "plant"},
        {false, dir.filePath("old.dat"), "plant.dat", "plant.dat"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.save ? "save " : "open ") + row.typed.toStdString());
        QString seenFilter, seenName;
        whenOpen<QFileDialog>([&](QFileDialog* dialog) {
            seenFilter = dialog->nameFilters().value(0);
            // "fileNameEdit" is the object name of the name field in Qt's own file dialog; a
            // native dialog would have no such child, and the placeholder text then makes the
            // check below fail readably.
            auto* nameEdit = dialog->findChild<QLineEdit*>("fileNameEdit");
            seenName = nameEdit ? nameEdit->text() : QStringLiteral("(no name field)");
            // The offered name has been read by now, because changing the folder or the text could
            // alter it. With the folder set, the bare typed name resolves inside `dir`.
            dialog->setDirectory(dir.path());
            if (nameEdit) nameEdit->setText(row.typed);
            // QFileDialog makes accept() protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");  // as the Open or Save button does
        });
        const QString chosen =
            row.save ? dialogs.saveFileName(row.offered) : dialogs.openFileName(row.offered);
        EXPECT_EQ(seenFilter, "Configuration Data (*.dat)");
        // Only the last part of the offered path shows in the field: ".../old.dat" gives
        // "old.dat", "*.dat" stays whole, and an empty offer leaves the field empty.
        EXPECT_EQ(seenName, QFileInfo(row.offered).fileName());
        EXPECT_EQ(chosen.toStdString(), dir.filePath(row.returned).toStdString());
    }
}

// The toolkit's own dialogs speak Russian once its translation is loaded; the boxes' buttons
// read "OK" and "Отмена" either way.
TEST_F(QtDialogsTest, ToolkitTranslationMakesTheFileDialogsRussian) {
    ASSERT_TRUE(loadToolkitTranslation(*QCoreApplication::instance()));
    QString cancelText;
    // If the dialog has no button box or no Cancel button, `cancelText` stays empty and the check
    // fails. The reject comes in either case, since openFileName would otherwise never return.
    whenOpen<QFileDialog>([&cancelText](QFileDialog* dialog) {
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
            if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
                cancelText = cancel->text();
        dialog->reject();
    });
    dialogs.openFileName("*.dat");
    EXPECT_EQ(cancelText, QString::fromUtf8("Отмена"));

    QStringList buttonTexts;
    whenOpen<QMessageBox>([&buttonTexts](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons()) buttonTexts << button->text();
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_FALSE(dialogs.question("Сброс сигнала ПОЖАР! Продолжить?"));
    // The order of the buttons depends on the platform's layout, so the texts are sorted before
    // comparing; "OK" comes before the Cyrillic word.
    buttonTexts.sort();
    EXPECT_EQ(buttonTexts, (QStringList{"OK", QString::fromUtf8("Отмена")}));
}

// Rejecting either dialog must give an empty string, even though a name was offered; callers can
// tell a cancelled dialog by that.
TEST_F(QtDialogsTest, ACancelledFileDialogGivesNoName) {
    for (bool save : {true, false}) {
        whenOpen<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        EXPECT_TRUE(
            (save ? dialogs.saveFileName("*.dat") : dialogs.openFileName("*.dat")).isEmpty());
    }
}

}  // namespace
}  // namespace zarvo
