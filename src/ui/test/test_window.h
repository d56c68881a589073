// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>
#include <map>

#include "journal/test_run.h"

namespace zarvo {

// "Проверка": the functional test's points grouped by module, each with its state, what was
// seen and when, the measured delay beside the configured one, and the engineer's decision
// ("Годен", "Не годен" with its deficiency, "Не проверялось" with its reason). It shows the
// test run it is given and tells its owner what the engineer decided; while hidden it shows
// nothing and takes its picture of the run when shown again.
class TestWindow : public QWidget {
    Q_OBJECT
public:
    enum Column { Point, Expected, State, When, Measured, Decision, Comment, COLUMN_COUNT };

    explicit TestWindow(const TestRun& run, QWidget* parent = nullptr);

    // The run changed: shown at once when visible, else at the showing.
    void runChanged();
    // The test's header line ("Порт …, адрес …") and what the window must say about it (no
    // link yet, the record not written, the points a change of the settings reopened).
    void setNote(const QString& note);
    // Seconds between two polls: a measured delay within it and one delay unit of the
    // configured one is suggested "годен".
    void setPollSeconds(double seconds) {
        if (seconds == pollSeconds_) return;
        pollSeconds_ = seconds;
        shownRevision_ = ~std::uint64_t{0};  // the suggestions are to be made again
    }

    // The point selected in the list; empty for none or a module's row.
    QString selectedPoint() const;
    void selectPoint(const QString& id);
    QTreeWidget& tree() { return tree_; }
    // The texts of a point's row, for the tests and the copy of the screen.
    QString cellText(const QString& id, Column column) const;
    // Whether the measured delay of point `id` disagrees with the configured one.
    bool flagged(const QString& id) const;

signals:
    void judged(const QString& id, PointResult result, const QString& comment,
                const QString& deficiency);
    void delayUnitPicked(const QString& unit);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuild();
    void fill(QTreeWidgetItem& item, const TestPoint& point);
    void showSelected();
    void decide(PointResult result);

    const TestRun& run_;
    double pollSeconds_ = 0.5;
    QLabel* header_;
    QLabel* note_;
    QComboBox* unit_;
    QTreeWidget tree_;
    QLabel* history_;
    QLineEdit* comment_;
    QLineEdit* deficiency_;
    QPushButton* pass_;
    QPushButton* fail_;
    QPushButton* skip_;
    QLabel* refusal_;
    std::map<QString, QTreeWidgetItem*> items_;
    std::vector<QString> shownIds_;
    std::uint64_t shownRevision_ = ~std::uint64_t{0};
};

}  // namespace zarvo
