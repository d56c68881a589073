// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <array>
#include <vector>

#include "ui/widgets/combo_box.h"
#include "ui/widgets/field_controls.h"
#include "ui/widgets/lamp.h"
#include "ui/widgets/limited_line_edit.h"
#include "ui/window/strip_panel.h"

namespace zarvo {

// The panel `DEV_k` of module k (0 = the master unit "ГЛОР-01", 1..9 = "ГЛОР-МР №k"). The
// same class is built ten times; module 0 adds the command-signal group and the relay lamps.
// Every control is a typed member named like its object name without the "_k" suffix; the
// object names carry the suffix (`OUT1_3`, `TD1_3`, `GroupBox4`, `FIN9_3`). The controls of
// fields are registered in `fields`, which names them from the field table.
//
// Families are arrays indexed so that the element stands for the name's digit:
//   IN[j - 1], Labin[j - 1]  = `INj_k`, `Labinj_k`      (j = 1..5)
//   O[j - 1]                 = `Oj_k`                    (j = 1..4)
//   FIN[j], BIN[j]           = `FINj_k`, `BINj_k`        (j = 0..9, the module it stands for)
//   RELAY[j - 1]             = `RELAYj`                  (j = 1..4, module 0 only)
// Members of module 0's additions are nullptr on modules 1..9.
class ModulePanel : public StripPanel {
    Q_OBJECT
public:
    explicit ModulePanel(int k, QWidget* parent = nullptr);

    int index() const { return k_; }

    // The controls of the module's fields, registered as the panel builds them.
    FieldControlMap fields;

    QLabel* NAME;  // `NAME_k`: "ГЛОР-01" or "ГЛОР-МР №k"

    // Drive: group box "Привод".
    QGroupBox* DRV;
    ComboBox* Ut;  // the 23 drive types
    QRadioButton* ONE;
    QRadioButton* TWO;
    QCheckBox* Cd;
    LimitedLineEdit* TD1;
    LimitedLineEdit* TP1;
    LimitedLineEdit* TD2;
    LimitedLineEdit* TP2;
    std::array<QLabel*, 4> DELAY_UNITS{};  // the unit after the captions of TD1 .. TP2
    QLabel* Labtd1;
    QLabel* Labtp1;
    QLabel* Labtd2;
    QLabel* Labtp2;
    Lamp* OUT1;
    Lamp* OUT2;
    QLabel* Labout1;
    QLabel* Labout2;

    // Inputs: group box "Датчики/концевики" (narrower on module 0).
    QGroupBox* INPUTS;
    QRadioButton* R;
    QRadioButton* NZ;
    QRadioButton* NO;
    std::array<Lamp*, 5> IN;
    std::array<QLabel*, 5> Labin;

    // Summary-relay options: group box "Обобщенные выходные сигналы (реле)".
    QGroupBox* RELAYS;
    std::array<QCheckBox*, 4> O;

    // Start-source mask: group box `GroupBox(k+1)` "Источник пускового сигнала".
    QGroupBox* FIN_BOX;
    std::array<QCheckBox*, 10> FIN;
    QCheckBox* FINA;

    // Blocking mask: group box `GroupBox(k+11)` "Блокировка при срабатывании".
    QGroupBox* BIN_BOX;
    std::array<QCheckBox*, 10> BIN;

    Lamp* STATE;
    QLabel* Labstate;

    // Module 0 only: the command-signal group "Ком. сигналы" and the summary relays.
    QGroupBox* CS = nullptr;
    QRadioButton* CSR = nullptr;
    QRadioButton* CSNZ = nullptr;
    QRadioButton* CSNO = nullptr;
    Lamp* CS1 = nullptr;
    Lamp* CS2 = nullptr;
    Lamp* CU1 = nullptr;
    Lamp* CU2 = nullptr;
    QLabel* Labgor = nullptr;
    QLabel* Labstr = nullptr;
    QLabel* Labgou = nullptr;
    QLabel* Labstu = nullptr;
    std::array<Lamp*, 4> RELAY{};  // inside RELAYS, beside O[0..3]

    // Every lamp of the panel, module 0's included (OUT1, OUT2, IN, STATE, CS1..CU2, RELAY).
    std::vector<Lamp*> lamps() const;

    // Gray for no data, lamp group by lamp group: `OUT1_k`, `OUT2_k` and `IN1_k` .. `IN5_k`;
    // `STATE_k`; module 0's `RELAY1` .. `RELAY4`, `CS1`, `CS2`, `CU1` and `CU2` (nothing on
    // modules 1..9).
    void grayOutputsAndInputs();
    void grayState();
    void grayMasterLamps();
    // `OUT1_k` is gray.
    bool outputsGray() const;

private:
    void buildDrive();
    void buildInputs();
    void buildRelays();
    void buildMasks();
    void buildCommandSignals();

    int k_;
};

}  // namespace zarvo
