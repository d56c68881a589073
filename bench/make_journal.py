#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a journal CSV of N entries as the window keeps it: a busy controller's day, the inputs
# and outputs of nine modules coming and going, now and then a write or a command.
#   bench/make_journal.py N OUT.csv
import csv
import sys
from datetime import datetime, timedelta

count, out = int(sys.argv[1]), sys.argv[2]
start = datetime(2025, 3, 14, 8, 0, 0)
step = timedelta(seconds=8 * 3600 / max(count, 1))  # the entries spread over an eight-hour day
with open(out, "w", encoding="utf-8", newline="") as f:
    w = csv.writer(f, lineterminator="\r\n")
    w.writerow(["время", "модуль", "поле", "было", "стало", "вид", "текст"])
    for i in range(count):
        t = (start + step * i).strftime("%Y-%m-%d %H:%M:%S.") + "%03d" % (i % 1000)
        module = "ГЛОР-01" if i % 10 == 0 else "ГЛОР-МР №%d" % (i % 10)
        if i % 97 == 0:
            field, old, new, kind = "Задержка вкл. 1", str(i % 300), str((i + 5) % 300), "запись"
            text = "%s · %s: %s → %s — подтверждено прибором" % (module, field, old, new)
        elif i % 211 == 0:
            module, field, old, new, kind = "Общие", "Ком. сигнал ПУСК", "", "170", "команда"
            text = "Общие · Ком. сигнал ПУСК: 170 — подтверждено прибором"
        else:
            field = "Вход %d" % (i % 5 + 1) if i % 3 else "Выход %d" % (i % 2 + 1)
            old, new = ("выкл.", "вкл.") if i % 2 else ("вкл.", "выкл.")
            kind = "состояние"
            text = "%s · %s: %s → %s" % (module, field, old, new)
        w.writerow([t, module, field, old, new, kind, text])
