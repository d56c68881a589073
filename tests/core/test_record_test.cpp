// SPDX-License-Identifier: GPL-3.0-or-later
// The functional test's record file: whole lines, each synced, a torn last line cut off
// before the next is appended, and the lines as the README documents them, read back by a
// parser of the test's own (a JSON document per line) and not by the program's reader.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>

#include "journal/test_record.h"
#include "journal/test_run.h"

namespace zarvo {
namespace {

// Writes record files in a temporary folder, through LineFile for bare lines and through
// TestRecordFile for the JSON lines a TestRun hands out, then compares the bytes or the parsed
// objects. Files are also prepared by hand with appendRaw, to stand for a torn tail or for records
// of earlier tests. The reading helper gives an empty array both for an empty file and for one it
// can't open, so comparisons against it name the full content they expect.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Adds no line end, which is what lets a test leave half a line behind. A failed assertion leaves
// only this helper, not the test that called it; the file is flushed and closed on return.
void appendRaw(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(bytes);
}

// The test's own reading of the format: one JSON object per line, every line ended.
std::vector<QJsonObject> parseIndependently(const QByteArray& content) {
    std::vector<QJsonObject> objects;
    EXPECT_TRUE(content.isEmpty() || content.endsWith('\n')) << "the last line is whole";
    // Splitting "a\nb\n" gives "a", "b" and an empty piece after the last line end; the empty
    // piece is skipped.
    for (const QByteArray& line : content.split('\n')) {
        if (line.isEmpty()) continue;
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. A bad line still adds an empty object, so the indices of the later
        // lines stay right.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_TRUE(document.isObject()) << line.toStdString();
        objects.push_back(document.object());
    }
    return objects;
}

// Each test gets a folder of its own, which QTemporaryDir removes when the fixture is destroyed.
class RecordFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Only builds the name; nothing is created on disk.
    QString path(const char* name = "record.jsonl") const {
        return dir.filePath(QString::fromLatin1(name));
    }
    QTemporaryDir dir;
};

TEST_F(RecordFile, LinesAreAppendedWholeAndATornTailIsCutBeforeTheNext) {
    {
        // The block closes the file before its bytes are read and before the torn tail is added
        // from outside.
        LineFile file;
        QString error;
        // The folder "sub" doesn't exist yet, so opening has to create it.
        ASSERT_TRUE(file.open(path("sub/record.jsonl"), error)) << error.toStdString();
        ASSERT_TRUE(file.append(R"({"type":"header"})", error));
        ASSERT_TRUE(file.append(R"({"type":"stop"})", error));
    }
    EXPECT_EQ(contentOf(path("sub/record.jsonl")), "{\"type\":\"header\"}\n{\"type\":\"stop\"}\n");
    // A write cut by a kill leaves half a line; readers skip it, the writer cuts it off.
    appendRaw(path("sub/record.jsonl"), R"({"type":"obs)");
    std::vector<QJsonObject> lines;
    QString error;
    // The half line has no line end, so the reader returns the two whole lines and still succeeds.
    ASSERT_TRUE(readTestRecord(path("sub/record.jsonl"), lines, error));
    EXPECT_EQ(lines.size(), 2u);
    LineFile again;
    ASSERT_TRUE(again.open(path("sub/record.jsonl"), error));
    // Without the cut, this line would be glued to the half one and both would be unreadable.
    ASSERT_TRUE(again.append(R"({"type":"left"})", error));
    EXPECT_EQ(contentOf(path("sub/record.jsonl")),
              "{\"type\":\"header\"}\n{\"type\":\"stop\"}\n{\"type\":\"left\"}\n");
}

TEST_F(RecordFile, AFileThatCannotBeOpenedSaysWhy) {
    // A regular file stands where the folder would have to be. That fails for every user, root
    // included, where a folder without write permission would not.
    QFile blocker(path("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LineFile file;
    QString error;
    EXPECT_FALSE(file.open(path("file/record.jsonl"), error));
    EXPECT_TRUE(error.startsWith(path("file/record.jsonl"))) << error.toStdString();
}

TEST_F(RecordFile, OnlyARegularFileIsOpenedOrRead) {
    // A named pipe would hold an open for a reader: refused at once, as a folder is.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // Both the writer and the reader must refuse. A blocking open of the pipe would hang here, as
    // nothing has its other end open.
    for (const QString& wrong : {path("pipe"), path("folder")}) {
        LineFile file;
        QString error;
        EXPECT_FALSE(file.open(wrong, error));
        EXPECT_TRUE(error.startsWith(wrong)) << error.toStdString();
        std::vector<QByteArray> lines;
        EXPECT_FALSE(readWholeLines(wrong, lines, error));
    }
    // A new record is made afresh: a name taken meanwhile is not opened.
    QFile(path("taken")).open(QIODevice::WriteOnly);
    LineFile file;
    QString error;
    // With the third argument true, an existing file is an error even though it is empty; the name
    // not yet used on the next line opens.
    EXPECT_FALSE(file.open(path("taken"), error, true));
    EXPECT_TRUE(file.open(path("new"), error, true)) << error.toStdString();
}

// Takes one point through start, observation, failure and retest, then checks the eight lines that
// result: header, plan, start, observed, fail, pass, stop and left.
TEST_F(RecordFile, ARunWritesTheDocumentedLines) {
    TestRecordFile file;
    QString error;
    ASSERT_TRUE(file.open(path(), error));
    // The run doesn't touch the file itself: it passes each line to this callback, so a failed
    // write is reported here.
    TestRun run([&file](const QJsonObject& line) {
        QString e;
        ASSERT_TRUE(file.write(line, e)) << e.toStdString();
    });
    // A fixed offset of 10800 s makes the written times end in +03:00 whatever the time zone of
    // the machine.
    const QDateTime t0(QDate(2025, 3, 14), QTime(10, 12, 5), Qt::OffsetFromUTC, 10800);
    Image image{};
    image[lowByteOf(MODULE_COUNT_REG)] = 2;
    setRegisterValue(image, CONFIG_REG(1), 4);
    setRegisterValue(image, DELAY_ON(1, 0), 5);
    run.begin(
        {t0, QStringLiteral("/dev/ttyUSB0"), 1, QStringLiteral("3.05"), 2, QStringLiteral("с")});
    // The plan has to exist before points can be seen, and the first accepted image is what the
    // next one is compared with.
    run.replan(image, t0);
    run.readAccepted(image, t0);
    run.runCommandConfirmed(CMD_ON, t0.addSecs(1));
    setRegisterValue(image, OUTPUT_REG(1), OUTPUT_BIT(0));
    // The start was confirmed at 1 s and the output is first seen on at 6.4 s, so 5.4 s is
    // measured against a configured 5.
    run.readAccepted(image, t0.addMSecs(6400));
    run.judge("m1.out1.on", PointResult::Fail, QStringLiteral("долго"),
              QStringLiteral("реле залипает"), t0.addSecs(10));
    // A second decision on the same point doesn't replace the first: both are written, with retest
    // 0 and then 1.
    run.judge("m1.out1.on", PointResult::Pass, QString(), QString(), t0.addSecs(20));
    run.runCommandConfirmed(CMD_OFF, t0.addSecs(30));
    run.left({QStringLiteral("ГЛОР-МР №1 · Выход 1")}, {QStringLiteral("Пуск")}, t0.addSecs(40));

    const std::vector<QJsonObject> lines = parseIndependently(contentOf(path()));
    // Fatal, because the lines are indexed from here on.
    ASSERT_EQ(lines.size(), 8u);
    // Whole seconds and a numeric offset; a time ending in Z would not match.
    const QRegularExpression time(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$"));
    const QJsonObject& header = lines[0];
    EXPECT_EQ(header.value("type").toString(), QStringLiteral("header"));
    EXPECT_EQ(header.value("format").toInt(), 1);
    EXPECT_TRUE(header.value("tool").toString().startsWith(QStringLiteral("ZARVO ")));
    EXPECT_EQ(header.value("started").toString(), QStringLiteral("2025-03-14T10:12:05+03:00"));
    EXPECT_EQ(header.value("port").toString(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(header.value("address").toInt(), 1);
    EXPECT_EQ(header.value("firmware").toString(), QStringLiteral("3.05"));
    EXPECT_EQ(header.value("modules").toInt(), 2);
    EXPECT_EQ(header.value("delayUnit").toString(), QStringLiteral("с"));

    const QJsonObject& plan = lines[1];
    EXPECT_EQ(plan.value("type").toString(), QStringLiteral("plan"));
    EXPECT_TRUE(plan.value("reopened").toArray().isEmpty());
    std::set<QString> ids;
    for (const QJsonValue& value : plan.value("points").toArray()) {
        const QJsonObject p = value.toObject();
        const QString id = p.value("id").toString();
        // The insertion reports false for an id already in the set, so a repeated id is caught at
        // its second point.
        EXPECT_TRUE(ids.insert(id).second) << "ids are unique: " << id.toStdString();
        EXPECT_TRUE(p.value("module").isDouble());
        for (const char* key : {"group", "text", "expected"})
            EXPECT_FALSE(p.value(key).toString().isEmpty()) << id.toStdString() << " " << key;
        // The key is present exactly for output points: "m1.out1.on" has it, "m0.in1.active"
        // leaves it out instead of writing a zero.
        EXPECT_EQ(p.contains("configured"), id.contains(QStringLiteral(".out")));
        if (id == QLatin1String("m1.out1.on")) {
            EXPECT_EQ(p.value("group").toString(), QStringLiteral("Выходы"));
            EXPECT_EQ(p.value("text").toString(), QStringLiteral("Выход 1 включается после пуска"));
            EXPECT_EQ(p.value("expected").toString(), QStringLiteral("включён через 5 с"));
            EXPECT_EQ(p.value("configured").toInt(), 5);
        }
    }
    EXPECT_TRUE(ids.count(QStringLiteral("m0.in1.active")) &&
                ids.count(QStringLiteral("m1.norm")) && ids.count(QStringLiteral("m0.signal1")));

    EXPECT_EQ(lines[2].value("type").toString(), QStringLiteral("start"));
    EXPECT_EQ(lines[2].value("source").toString(), QStringLiteral("command"));
    EXPECT_EQ(lines[3].value("type").toString(), QStringLiteral("observed"));
    EXPECT_EQ(lines[3].value("id").toString(), QStringLiteral("m1.out1.on"));
    EXPECT_EQ(lines[3].value("seen").toString(), QStringLiteral("включён"));
    EXPECT_DOUBLE_EQ(lines[3].value("measured").toDouble(), 5.4);
    EXPECT_EQ(lines[4].value("result").toString(), QStringLiteral("fail"));
    EXPECT_EQ(lines[4].value("deficiency").toString(), QStringLiteral("реле залипает"));
    EXPECT_EQ(lines[4].value("comment").toString(), QStringLiteral("долго"));
    EXPECT_EQ(lines[4].value("retest").toInt(), 0);
    EXPECT_EQ(lines[5].value("result").toString(), QStringLiteral("pass"));
    EXPECT_EQ(lines[5].value("retest").toInt(), 1);
    EXPECT_EQ(lines[6].value("type").toString(), QStringLiteral("stop"));
    EXPECT_EQ(lines[7].value("type").toString(), QStringLiteral("left"));
    EXPECT_EQ(lines[7].value("outputs").toArray().first().toString(),
              QStringLiteral("ГЛОР-МР №1 · Выход 1"));
    EXPECT_EQ(lines[7].value("commands").toArray().first().toString(), QStringLiteral("Пуск"));
    // Starts at 1 because the header keeps its time under "started", not "at".
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(time.match(lines[i].value("at").toString()).hasMatch()) << i;
}

TEST_F(RecordFile, TheLatestRecordOfTheSameControllerIsFound) {
    const QDateTime t0(QDate(2025, 3, 14), QTime(10, 0), Qt::UTC);
    // Writes a record of one header line and dates it `age` seconds back. The ages are set by hand
    // because files made within one test would have nearly the same time.
    const auto write = [this](const QString& path, const char* port, int address, int age) {
        appendRaw(path, QJsonDocument(
                            QJsonObject{{"type", "header"}, {"port", port}, {"address", address}})
                                .toJson(QJsonDocument::Compact) +
                            '\n');
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(-age),
                         QFileDevice::FileModificationTime);
    };
    const QString first = testRecordPathFor(dir.path(), t0);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("zarvo-test-2025-03-14_10-00-00.jsonl"));
    write(first, "/dev/ttyUSB0", 1, 300);
    // The same time gives a new name only because the first file has been written by now; asking
    // for a path doesn't reserve it.
    const QString second = testRecordPathFor(dir.path(), t0);
    EXPECT_EQ(QFileInfo(second).fileName(),
              QStringLiteral("zarvo-test-2025-03-14_10-00-00-2.jsonl"));
    write(second, "/dev/ttyUSB0", 1, 100);
    // Younger than both records of address 1, so choosing by age without comparing the address
    // would return this one.
    write(testRecordPathFor(dir.path(), t0.addSecs(60)), "/dev/ttyUSB0", 2, 10);
    // The newest file of all, with a matching header: only its name keeps it from being taken for
    // a record.
    write(dir.filePath("zarvo-2025-03-14_10-00-00.csv"), "/dev/ttyUSB0", 1, 0);  // a journal

    // Two records match port and address, aged 300 s and 100 s; the younger one is expected. With
    // no match the result is empty, not an error.
    EXPECT_EQ(latestRecordOf(dir.path(), "/dev/ttyUSB0", 1), second);
    EXPECT_TRUE(latestRecordOf(dir.path(), "/dev/ttyUSB1", 1).isEmpty());
}

}  // namespace
}  // namespace zarvo
