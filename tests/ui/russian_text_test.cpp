// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator reads is Russian: every text, tool tip, title and list item of the window
// and its tool windows, the words of every field, the exchange's messages, the upload's
// preview, and the programs' --help, walked for Latin words outside a short list of names
// (programs, standards, keys, formats) that have no Russian of their own.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <random>

#include "config/image_diff.h"
#include "image/field_captions.h"
#include "image/field_table.h"
#include "support/case_name.h"
#include "support/fake_dialogs.h"
#include "support/showable_image.h"
#include "ui/app/zarvo_app.h"
#include "ui/operator/config_actions.h"
#include "ui/operator/exchange_messages.h"

namespace zarvo {
namespace {

// Names with no Russian of their own, as they stand in the texts.
const QSet<QString> ALLOWED{
    // the programs, their commands and the window's control names, typed as they stand
    "ZARVO", "Qt", "zarvo", "zarvoctl", "sim", "show", "diff", "sheet", "scan", "read", "write",
    "verify", "get", "set", "watch", "ADR", "NOPAR", "ODD", "EVEN",
    // values of the command line's options
    "all", "hex", "none", "even", "odd", "jsonl",
    // the paper size, the desktop, its programs, group and variable
    "A4", "X11", "Wayland", "DISPLAY", "ssh", "dialout", "txt",
    // standards, interfaces and formats
    "Modbus", "RTU", "CRC", "USB", "RS", "UTF", "CSV", "Excel", "PDF", "HTML", "JSON", "dat", "csv",
    "json", "html", "text", "pdf", "LibreOffice", "Calc",
    // the file filter as the controller's own tool names it
    "Configuration", "Data",
    // keys
    "Ctrl", "Esc", "Enter", "Tab", "Shift", "Alt", "F1", "OK",
    // signals and the line's settings
    "SIGUSR1", "SIGUSR2", "SIGTERM", "SIGINT", "SIGHUP", "N1"};

// Words that are no words: options, paths, placeholders of the help, hexadecimal numbers.
QString withoutNonWords(QString text) {
    static const QRegularExpression nonWords(QStringLiteral(
        R"((?:^|\s|\[|\(|\|)-{1,2}[A-Za-z][\w-]*|\S*[/~]\S*|\$\w+|\b0x[0-9A-Fa-f]+\b|\b\w+\.\w+\b|\w+=\S*)"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    return text.replace(tags, QStringLiteral(" ")).replace(nonWords, QStringLiteral(" "));
}

QStringList latinWords(const QString& text) {
    static const QRegularExpression word(QStringLiteral(R"(\b[A-Za-z][A-Za-z0-9]*\b)"));
    QStringList found;
    auto it = word.globalMatch(withoutNonWords(text));
    while (it.hasNext()) {
        const QString w = it.next().captured();
        // A letter alone is a symbol or a key: "Контроль R", "Пуск U", Ctrl+Z, "X".
        if (w.size() > 1 && !ALLOWED.contains(w)) found << w;
    }
    return found;
}

// Each text with the Latin words it holds; empty when all is Russian.
class TextWalk {
public:
    void add(const QString& where, const QString& text) {
        if (text.isEmpty()) return;
        const QStringList words = latinWords(text);
        if (!words.isEmpty())
            faults_ << QStringLiteral("%1: %2  [%3]").arg(where, text.left(200), words.join(", "));
        ++texts_;
    }
    void addWidgets(QWidget& top) {
        QList<QWidget*> all = top.findChildren<QWidget*>();
        all.prepend(&top);
        for (QWidget* w : all) {
            const QString where = w->objectName().isEmpty()
                                      ? QString::fromLatin1(w->metaObject()->className())
                                      : w->objectName();
            add(where + " tooltip", w->toolTip());
            add(where + " title", w->isWindow() ? w->windowTitle() : QString());
            if (auto* l = qobject_cast<QLabel*>(w)) add(where, l->text());
            if (auto* b = qobject_cast<QAbstractButton*>(w)) add(where, b->text());
            if (auto* g = qobject_cast<QGroupBox*>(w)) add(where, g->title());
            if (auto* e = qobject_cast<QLineEdit*>(w))
                add(where + " placeholder", e->placeholderText());
            if (auto* c = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < c->count(); ++i) add(where + " item", c->itemText(i));
            }
            if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
                for (int col = 0; col < v->model()->columnCount(); ++col)
                    add(where + " header", v->model()->headerData(col, Qt::Horizontal).toString());
            }
            for (QAction* a : w->actions()) {
                add(where + " action", a->text());
                add(where + " action tooltip", a->toolTip());
            }
        }
    }
    const QStringList& faults() const { return faults_; }
    int texts() const { return texts_; }

private:
    QStringList faults_;
    int texts_ = 0;
};

TEST(RussianText, WindowsFieldsAndMessagesHoldNoLatinWordsButNames) {
    test::FakeDialogs dialogs;
    ZarvoApp app(dialogs, {});
    TextWalk walk;
    walk.addWidgets(app.window());
    walk.addWidgets(app.journal().window());
    walk.addWidgets(app.diagnostics().monitor());

    std::mt19937 rng(29);
    const Image a = test::showableImage(rng);
    const Image b = test::showableImage(rng);
    for (const FieldDesc& f : fieldTable()) {
        const FieldWords words = wordsOf(f);
        walk.add(QStringLiteral("field group"), words.group);
        walk.add(QStringLiteral("field caption"), words.caption);
        walk.add(QStringLiteral("field description"), words.description);
        walk.add(QStringLiteral("field location"), fieldLocation(f));
        for (const QString& c : choiceCaptions(f)) walk.add(QStringLiteral("choice"), c);
        walk.add(QStringLiteral("value"), valueWords(f, a));
    }
    for (const ExchangeEvent::Kind kind :
         {ExchangeEvent::Kind::PortFailed, ExchangeEvent::Kind::WriteRefused,
          ExchangeEvent::Kind::UploadDone}) {
        ExchangeEvent event{};
        event.kind = kind;
        event.port = QStringLiteral("/dev/ttyUSB0");
        event.reason = QStringLiteral("нет такого устройства");
        event.reg = DELAY_ON_1(1);
        event.refused = {12};
        const OperatorMessage m = messageFor(event);
        walk.add(QStringLiteral("message"), m.text);
        walk.add(QStringLiteral("message detail"), m.informative);
    }
    Image other = b;
    setRegisterValue(other, FIRMWARE_REG, 0x0210);
    const UploadPreview preview = uploadPreview(QStringLiteral("шкаф.dat"), a, other, false);
    walk.add(QStringLiteral("upload"), preview.text);
    walk.add(QStringLiteral("upload question"), preview.question);
    for (const QString& line : preview.lines) walk.add(QStringLiteral("upload line"), line);

    EXPECT_GT(walk.texts(), 1000) << "the walk reached the window's texts";
    EXPECT_TRUE(walk.faults().isEmpty()) << walk.faults().join('\n').toStdString();
}

// The texts in the sources that the walk cannot reach (a program's error line, a message of a
// rare failure): every string literal with a Russian word in it, and every one a program
// prints to its standard output or error.
TEST(RussianText, TheSourcesTextsHoldNoLatinWordsButNames) {
    static const QRegularExpression printed(
        QStringLiteral(R"re(fprintf\(\s*std(?:err|out)\s*,\s*"((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    static const QRegularExpression formats(QStringLiteral(R"re(%[-0-9.]*[a-z]+|%\d|\\[nrt])re"));
    TextWalk walk;
    int files = 0;
    for (const char* folder : {"src", "tools"}) {
        QDirIterator it(QStringLiteral(ZARVO_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            ++files;
            const QString where = QFileInfo(file.fileName()).fileName();
            QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
            for (QString& line : lines) {
                const int comment = line.indexOf(QStringLiteral("//"));
                if (comment >= 0 && !line.left(comment).contains('"')) continue;
                auto p = printed.globalMatch(line);
                while (p.hasNext())
                    walk.add(where, p.next().captured(1).replace(formats, QStringLiteral(" ")));
                auto l = literal.globalMatch(line);
                while (l.hasNext()) {
                    QString text = l.next().captured(1);
                    if (text.contains(cyrillic))
                        walk.add(where, text.replace(formats, QStringLiteral(" ")));
                }
            }
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(walk.faults().isEmpty()) << walk.faults().join('\n').toStdString();
}

struct Program {
    const char* name;
    const char* path;
};
void PrintTo(const Program& p, std::ostream* os) {
    *os << p.name;
}

class HelpText : public ::testing::TestWithParam<Program> {};

TEST_P(HelpText, IsRussianButForOptionsAndNames) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QString::fromUtf8(GetParam().path), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(30000));
    const QString out =
        QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
    ASSERT_FALSE(out.trimmed().isEmpty());
    TextWalk walk;
    for (const QString& line : out.split('\n')) walk.add(QString::fromUtf8(GetParam().name), line);
    EXPECT_TRUE(walk.faults().isEmpty()) << walk.faults().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(, HelpText,
                         ::testing::Values(Program{"zarvo", ZARVO_APP_PATH},
                                           Program{"zarvo_dat", ZARVO_DAT_PATH},
                                           Program{"zarvo_sim", ZARVO_SIM_PATH}
#ifdef ZARVO_CTL_PATH
                                           ,
                                           Program{"zarvoctl", ZARVO_CTL_PATH}
#endif
                                           ),
                         ::zarvo::test::CaseName());

}  // namespace
}  // namespace zarvo
