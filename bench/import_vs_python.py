#!/usr/bin/env python3
"""The import of contacts beside Python's csv module into SQLite, in one run.

Generates N contacts (Russian and Latin names, phones, e-mail, web, address,
birthday, now and then a note of several lines) as a Google-style CSV file
and as vCard 3.0, then times, on the same files:
  - `dorvanel-tool import` of the CSV and of the vCard file into a new database;
  - a Python program reading the CSV with the csv module into an SQLite table
    (one column per header, one transaction), the peer.
Wall time and peak resident memory (getrusage of the child) of each, and the
ratio to the peer. The goal: the tool at least as fast as the peer, with a
peak at most 3x the file plus the rows (the peak of `load`ing the same rows
as a dump, measured here too).

Usage: bench/import_vs_python.py BUILD [ROWS...]   (default rows 100000)
"""
import os
import random
import subprocess
import sys
import tempfile
import time

PEER = r"""
import csv, sqlite3, sys
src, db = sys.argv[1], sys.argv[2]
with open(src, newline='', encoding='utf-8') as f:
    rows = csv.reader(f)
    header = next(rows)
    con = sqlite3.connect(db)
    cols = ','.join('c%d' % i for i in range(len(header)))
    con.execute('CREATE TABLE contacts (%s)' % cols)
    marks = ','.join('?' * len(header))
    con.executemany('INSERT INTO contacts VALUES (%s)' % marks,
                    (r + [''] * (len(header) - len(r)) for r in rows))
    con.commit()
    con.close()
"""

HEADER = ["Given Name", "Family Name", "Additional Name", "Organization 1 - Name", "Organization 1 - Title",
          "Phone 1 - Type", "Phone 1 - Value", "Phone 2 - Type", "Phone 2 - Value", "E-mail 1 - Value",
          "Website 1 - Value", "Address 1 - Street", "Address 1 - City", "Address 1 - Postal Code",
          "Birthday", "Notes"]

GIVEN = ["Иван", "Пётр", "Мария", "Анна", "Сергей", "Ольга", "John", "Jürgen", "Алексей", "Наталья", "Дмитрий"]
FAMILY = ["Иванов", "Петрова", "Смирнов", "Кузнецова", "Попов", "Соколова", "Smith", "Mährke", "Лебедев"]
MIDDLE = ["Иванович", "Петровна", "Сергеевич", "Алексеевна", "", ""]
COMPANY = ["ООО \"Ромашка\"", "АО Северсталь", "ИП Сидоров", "Acme, Inc.", "ЗАО \"Вектор\"", ""]
TITLE = ["Директор", "Инженер", "Бухгалтер", "Менеджер по продажам", ""]
CITY = ["Москва", "Санкт-Петербург", "Тверь", "Новосибирск", "Казань", "Łódź"]
STREET = ["ул. Ленина", "пр. Мира", "ул. Садовая", "Straße des 17. Juni", "наб. Фонтанки"]
TYPES = ["Mobile", "Home", "Work", "Home Fax", "Work Fax", "Main"]


def contacts(count, seed=7):
    rnd = random.Random(seed)
    for i in range(count):
        g, f = rnd.choice(GIVEN), rnd.choice(FAMILY)
        note = ""
        if rnd.random() < 0.2:
            note = "Встреча %d.%02d\nпозвонить после обеда, обсудить договор №%d" % (
                rnd.randint(1, 28), rnd.randint(1, 12), rnd.randint(1, 99999))
        yield [g, f, rnd.choice(MIDDLE), rnd.choice(COMPANY), rnd.choice(TITLE),
               rnd.choice(TYPES), "+7 (%03d) %03d-%02d-%02d" % (rnd.randint(900, 999), rnd.randint(0, 999),
                                                                rnd.randint(0, 99), rnd.randint(0, 99)),
               rnd.choice(TYPES), "8 (495) %03d-%02d-%02d" % (rnd.randint(0, 999), rnd.randint(0, 99),
                                                             rnd.randint(0, 99)),
               "user%d@example%d.ru" % (i, rnd.randint(1, 50)),
               "https://site%d.example.org/" % rnd.randint(1, 9999) if rnd.random() < 0.5 else "",
               "%s, д. %d, кв. %d" % (rnd.choice(STREET), rnd.randint(1, 200), rnd.randint(1, 300)),
               rnd.choice(CITY), "%06d" % rnd.randint(100000, 999999),
               "%04d-%02d-%02d" % (rnd.randint(1940, 2005), rnd.randint(1, 12), rnd.randint(1, 28)), note]


def csv_cell(text):
    if any(c in text for c in ',"\r\n;\t'):
        return '"' + text.replace('"', '""') + '"'
    return text


def vcard_text(text):
    return text.replace("\\", "\\\\").replace(",", "\\,").replace(";", "\\;").replace("\n", "\\n")


def write_files(count, folder):
    csv_path, vcf_path = os.path.join(folder, "contacts.csv"), os.path.join(folder, "contacts.vcf")
    with open(csv_path, "w", encoding="utf-8", newline="") as c, open(vcf_path, "w", encoding="utf-8",
                                                                      newline="") as v:
        c.write(",".join(HEADER) + "\r\n")
        for r in contacts(count):
            c.write(",".join(csv_cell(x) for x in r) + "\r\n")
            g, f, m, org, title, t1, p1, t2, p2, mail, web, street, city, post, bday, note = r
            card = ["BEGIN:VCARD", "VERSION:3.0", "N:%s;%s;%s;;" % (vcard_text(f), vcard_text(g), vcard_text(m)),
                    "FN:%s %s" % (vcard_text(g), vcard_text(f))]
            if org:
                card.append("ORG:" + vcard_text(org))
            if title:
                card.append("TITLE:" + vcard_text(title))
            for t, p in ((t1, p1), (t2, p2)):
                card.append("TEL;TYPE=%s:%s" % (t.upper().replace(" ", ","), p))
            card.append("EMAIL;TYPE=INTERNET:" + mail)
            if web:
                card.append("URL:" + web.replace(":", "\\:"))
            card.append("ADR;TYPE=HOME:;;%s;%s;;%s;" % (vcard_text(street), vcard_text(city), post))
            card.append("BDAY:" + bday)
            if note:
                card.append("NOTE:" + vcard_text(note))
            card.append("END:VCARD")
            v.write("\r\n".join(card) + "\r\n")
    return csv_path, vcf_path


def measure(argv, env=None):
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    err = proc.stderr.read().decode()
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: %s\n%s" % (" ".join(argv), err))
    return wall, usage.ru_maxrss / 1024.0  # MiB


def best(argv, count, before=None):
    runs = 3 if count <= 200000 else 1  # the best of three where that is quick
    results = []
    for _ in range(runs):
        if before:
            before()
        results.append(measure(argv))
    return min(r[0] for r in results), min(r[1] for r in results)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    counts = [int(n) for n in sys.argv[2:]] or [100000]
    tool = os.path.join(build, "bin", "dorvanel-tool")
    print("%9s %-22s %9s %9s %9s %8s" % ("rows", "what", "MiB file", "wall s", "peak MiB", "vs peer"))
    with tempfile.TemporaryDirectory() as folder:
        base = os.path.join(folder, "base.alz")
        db = os.path.join(folder, "peer.sqlite")
        dump = os.path.join(folder, "rows.txt")

        def fresh():
            for path in (base, db):
                if os.path.exists(path):
                    os.remove(path)

        for count in counts:
            csv_path, vcf_path = write_files(count, folder)
            peer_wall, peer_peak = best([sys.executable, "-c", PEER, csv_path, db], count, before=fresh)
            size = {p: os.path.getsize(p) / 2**20 for p in (csv_path, vcf_path)}
            print("%9d %-22s %9.1f %9.3f %9.1f %8s" % (count, "python csv -> sqlite", size[csv_path], peer_wall,
                                                         peer_peak, "1.00"))
            for name, path in (("tool import csv", csv_path), ("tool import vcard", vcf_path)):
                wall, peak = best([tool, "import", base, path], count, before=fresh)
                print("%9d %-22s %9.1f %9.3f %9.1f %8.2f" % (count, name, size[path], wall, peak,
                                                             wall / peer_wall))
            with open(dump, "wb") as out:
                subprocess.run([tool, "dump", base], stdout=out, check=True)
            fresh()
            with open(dump, "rb") as rows:
                start = time.perf_counter()
                proc = subprocess.Popen([tool, "load", base], stdin=rows, stdout=subprocess.DEVNULL)
                _, _, usage = os.wait4(proc.pid, 0)
            print("%9d %-22s %9.1f %9.3f %9.1f %8s" % (count, "tool load (the rows)", os.path.getsize(dump) / 2**20,
                                                         time.perf_counter() - start, usage.ru_maxrss / 1024.0, "-"))
            rows_peak = usage.ru_maxrss / 1024.0
            print("%9s goal: peak <= 3 x file + rows: csv %.1f MiB, vcard %.1f MiB" %
                  ("", 3 * size[csv_path] + rows_peak, 3 * size[vcf_path] + rows_peak))


if __name__ == "__main__":
    main()
