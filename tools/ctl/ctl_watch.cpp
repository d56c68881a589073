#include "ctl/ctl_watch.h"

#include <QDateTime>
#include <QFile>
#include <QThread>
#include <csignal>

#include "ctl/ctl_commands.h"
#include "ctl/ctl_plan.h"
#include "dat/dat_meaning.h"
#include "image/list_items.h"

namespace zarvo::ctl {

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onStop(int) {
    stopRequested = 1;
}

// The entries of what the controller reports (not the settings), by section and field.
std::vector<std::pair<QString, const dat::Entry*>> stateEntries(const dat::Description& d) {
    std::vector<std::pair<QString, const dat::Entry*>> entries;
    auto take = [&](const dat::Section& s) {
        for (const dat::Entry& e : s.entries) {
            // The lamps say what the raw fault and input registers hold, so those are left
            // out; the module count has no field of its own.
            const bool lamp = e.field && e.status;
            const bool reported = lamp || e.reg == MODULE_COUNT_REG ||
                                  (e.field && e.field->id == FieldId::VER) ||
                                  (e.field && e.field->id == FieldId::PUSK);
            if (reported) entries.emplace_back(s.name, &e);
        }
    };
    for (const dat::Section& s : d.modules) take(s);
    take(d.common);
    return entries;
}

QString stamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

class Journal {
public:
    explicit Journal(const QString& path) : file_(path) {}
    bool open(QString& error) {
        if (file_.fileName().isEmpty()) return true;
        if (file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return true;
        error = QStringLiteral("%1: %2").arg(file_.fileName(), file_.errorString());
        return false;
    }
    void add(const QString& text) {
        const QString line = stamp() + ' ' + text + '\n';
        printOut(line);
        if (file_.isOpen()) {
            file_.write(line.toUtf8());
            file_.flush();
        }
    }

private:
    QFile file_;
};

}  // namespace

std::vector<QString> stateChanges(const Image& before, const Image& after) {
    const dat::Description a = dat::describe(controllerFile(before, QString()));
    const dat::Description b = dat::describe(controllerFile(after, QString()));
    const auto was = stateEntries(a);
    const auto now = stateEntries(b);
    std::vector<QString> lines;
    for (std::size_t i = 0; i < now.size() && i < was.size(); ++i) {
        const dat::Entry& e = *now[i].second;
        if (e.value == was[i].second->value) continue;
        lines.push_back(QStringLiteral("%1 / %2: %3 → %4")
                            .arg(now[i].first, e.caption, was[i].second->value, e.value));
    }
    return lines;
}

int watch(const Request& q) {
    Journal journal(q.journal);
    QString error;
    if (!journal.open(error)) return fail(error);
    ModbusLine line;
    if (!line.open(q.line, error)) return fail(error);
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    const int index = speedIndexOf(q.line.baud);
    const int intervalMs = index >= 0 ? LINE_SPEEDS[static_cast<std::size_t>(index)].intervalMs
                                      : LINE_SPEEDS.back().intervalMs;
    bool linked = false;
    Image last{};
    while (!stopRequested) {
        std::vector<std::uint16_t> values;
        Result r = line.read(0, MAP_96.REG_CNT, values);
        Image image{};
        if (r.outcome == Outcome::Done) {
            for (int reg = 0; reg < MAP_96.REG_CNT; ++reg)
                setRegisterValue(image, reg, values[static_cast<std::size_t>(reg)]);
        }
        if (r.outcome == Outcome::LineGone) {
            journal.add(QStringLiteral("связь потеряна: ") + r.reason);
            return EXIT_TROUBLE;
        }
        if (r.outcome != Outcome::Done) {
            if (linked) journal.add(QStringLiteral("связь потеряна: ") + r.reason);
            linked = false;
        } else if (!linked) {
            journal.add(QStringLiteral("связь есть: прошивка %1, модулей %2")
                            .arg(dat::describe(controllerFile(image, QString())).firmware)
                            .arg(moduleCountOf(image)));
            linked = true;
            last = image;
        } else {
            for (const QString& change : stateChanges(last, image)) journal.add(change);
            last = image;
        }
        for (int slept = 0; slept < intervalMs && !stopRequested; slept += 10)
            QThread::msleep(10);
    }
    return EXIT_OK;
}

}  // namespace zarvo::ctl
