#!/usr/bin/env python3
"""Writes resources/demo.zar: one module of each model, configured for a small house.

Run from anywhere: python3 tools/make_demo_zar.py. The file is Windows-1250 with CR LF line
ends, one module record a line.
"""

from pathlib import Path

NAME = 22


def name(text):
    return text.ljust(NAME)[:NAME]


def common(serial, model, firmware, bank, filt=2, long_press=5):
    return f"{serial}{model}{firmware}{bank}{filt}{long_press}"


def relay(addr, func, time, pair, unit, label):
    return f"{addr:02d}{func}{time:04d}{pair}{unit}" + name(label)


def levels(addr, func, lo, mid, hi, short_fade, long_fade):
    return f"{addr:02d}{func}{lo:02d}{mid:02d}{hi:02d}{short_fade:03d}{long_fade:02d}"


def dimmer(addr, func, lo, mid, hi, short_fade, long_fade, label):
    return levels(addr, func, lo, mid, hi, short_fade, long_fade) + name(label)


def ir_code(head, payload):
    """An IrCodeText: protocol digit and timing text padded to 39, payload padded to 20."""
    return head.ljust(39) + payload.ljust(20)


def key_area(label, rows, rows_per_key):
    text1 = "010" + "005" + "0000" + "??????????" + "0"  # fades, LEDs unchanged, no start time
    area = label.ljust(21)[:21] + text1 + "|" * 21
    area += "".join(rows) + " " * 8 * (rows_per_key - len(rows))
    return area


def demo_records():
    records = {}

    r = common("10231", "QVR637", ";", 0)
    r += relay(1, 2, 0, 0, 0, "Kuchyň strop")
    r += relay(2, 2, 0, 0, 0, "Obývák lustr")
    r += relay(3, 6, 1200, 0, 0, "Chodba")
    r += relay(4, 6, 500, 0, 1, "Koupelna ventilátor")
    r += relay(5, 2, 0, 0, 0, "Terasa")
    r += relay(6, 3, 0, 0, 0, "Zásuvky garáž")
    records["QVR637"] = (r, 201)

    records["QVD174"] = (common("20417", "QVD174", "6", 1) +
                         dimmer(1, 3, 10, 50, 99, 10, 3, "Ložnice strop"), 51)
    records["QVD259"] = (common("20533", "QVD259", "4", 1) +
                         dimmer(2, 3, 5, 40, 99, 15, 4, "Obývák bodovky") +
                         dimmer(3, 3, 10, 60, 95, 10, 3, "Jídelna"), 87)
    records["QVA243"] = (common("30112", "QVA243", "3", 1) +
                         dimmer(4, 3, 0, 50, 99, 20, 5, "LED pásek kuchyň") +
                         dimmer(5, 3, 0, 30, 80, 20, 5, "Schodiště LED"), 87)
    records["QVT186"] = (common("40021", "QVT186", "2", 1) +
                         dimmer(6, 3, 15, 50, 99, 5, 2, "Pracovna lampa"), 51)
    records["QVT193"] = (common("40107", "QVT193", "2", 1) +
                         dimmer(7, 3, 5, 30, 70, 30, 6, "Dětský pokoj"), 51)
    records["QVF278"] = (common("50233", "QVF278", "1", 1) +
                         dimmer(8, 5, 10, 60, 99, 0, 1, "Dílna zářivky 1") +
                         dimmer(9, 5, 10, 60, 99, 0, 1, "Dílna zářivky 2"), 87)
    records["QVM147"] = (common("60044", "QVM147", "1", 2) +
                         "01" + "1" + "20" + "00" + "24" + "00000" + name("Klimatizace obývák"), 51)
    records["QVB135"] = (common("70015", "QVB135", "1", 2) +
                         levels(2, 3, 0, 40, 90, 10, 2) + chr(48 + 1 + 16 * 0) +
                         name("Zesilovač obývák"), 52)

    # DALI gateway: group 1 on input 1, group 2 on input 2, the others addressed only.
    d = common("80310", "QVF162", ":", 3) + "12"
    d += dimmer(1, 3, 10, 50, 99, 10, 3, "Kancelář stropy")
    d += levels(2, 0, 10, 50, 99, 10, 3)[:2] + chr(64 + 3) + \
        levels(2, 0, 10, 50, 99, 10, 3)[3:] + name("Zasedačka")
    group_names = ["Recepce", "Chodba kanceláře", "Kuchyňka", "WC", "Sklad", "Archiv",
                   "Serverovna", "Šatna", "Schodiště", "Venkovní osvětlení", "Nouzové",
                   "Vitrína", "Reklama"]
    for g, label in enumerate(group_names, start=3):
        d += f"{g:02d}" + " " * 12 + name(label)
    records["QVF162"] = (d, 557)

    ir = common("90120", "QVW281", "2", 2)
    ir += "03" + name("TV obývák") + "04" + name("Projektor")
    # Learnt codes: description (12), repeat count, protocol digit, timing text (38), payload.
    codes = {
        # As the simulated interface's SONY, NEC and RC5 reports decode.
        1: ("TV zapnout", 2, ir_code("10243005801210058", "0<56?0")),
        2: ("TV zesílit", 1, ir_code("10241006100610118", "0<4900")),
        3: ("Projektor", 1, ir_code("209010449005600560168", "2020=?10>?")),
        4: ("Rádio", 1, ir_code("300890178", "0><030")),
    }
    for e in range(1, 65):
        if e in codes:
            label, repeat, code = codes[e]
            ir += label.ljust(12)[:12] + str(repeat) + code
        else:
            ir += " " * 72
    records["QVW281"] = (ir, 4671)

    # Control unit 2.00: 24 keys of 100 rows. Rows: type, address, bank, parameter.
    scenes = {
        1: ("Vše zhasnout", ["02010000", "02020000", "02050000", "01011000", "01021000"]),
        2: ("Večer", ["01021400", "04000010", "02050:00", "01041300"]),
        3: ("Kino", ["03032001", "01011100", "01020000", "02020000"]),
        4: ("Ráno", ["02010:00", "01041800"]),
        5: ("Odchod", ["04000050", "02010000", "02060000"]),
    }
    e = common("95001", "QVE154", "@", 4) + "0" + "0" + "01"
    for key in range(1, 25):
        label, rows = scenes.get(key, (f"Klávesa {key}", []))
        e += key_area(label, rows, 100)
    records["QVE154"] = (e, 20731)
    return records


def main():
    lines = []
    for model, (record, length) in demo_records().items():
        data = record.encode("cp1250")
        assert len(data) == length, f"{model}: {len(data)} != {length}"
        lines.append(data)
    out = Path(__file__).resolve().parent.parent / "resources" / "demo.zar"
    out.write_bytes(b"".join(line + b"\r\n" for line in lines))
    print(f"wrote {out} ({len(lines)} modules)")


if __name__ == "__main__":
    main()
