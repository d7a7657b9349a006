#!/usr/bin/env python3
"""Whole commands of dorvanel-tool beside the sqlite3 command, on the same rows.

The rows come from a generator of its own, unlike bench/ContactGen: surnames
made of syllables with a long-tailed (Zipf) frequency, so that rare words
exist; one to fourteen fields a row; Latin and Cyrillic; phones in several
forms; notes of several lines. For each size it measures, one command at a
time (median wall time of --runs runs, CPU time and peak resident memory of
the same runs, from wait4):

  load      dorvanel-tool load < dump          sqlite3: .import of the same lines
  dump      dorvanel-tool dump                 (its peak beside find's: an open database)
  find      a word within values, all types    sqlite3: the FTS5 trigram index (LIKE)
  rare      a rare surname's prefix            sqlite3: a B-tree index range

With --before OTHER_BUILD, the same commands of another build (an earlier
version) are measured in the same run, on the same rows.

Usage: bench/tool_vs_sqlite.py [BUILD] [--rows 100000,300000,1000000] [--runs 5] [--before OTHER_BUILD]
"""
import argparse
import itertools
import os
import random
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

SYLLABLES = ("ба ва га да же за ка ла ма на па ра са та фа ха ца ча ша бо во го до ко ло мо но по ро со то "
             "ку лу му ну ру су ту ли ми ни ри си ти ев ов ин ан ен ун яр ёр ий ой").split()
NAMES = ("Аркадий Борис Вадим Глеб Денис Егор Жанна Зоя Инна Кира Лев Марк Нина Олег Павел Роман Софья "
         "Тимур Ульяна Фёдор Харитон Элла Юлиан Яна Artem Maria John").split()
CITIES = "Тула Калуга Вологда Псков Орёл Курск Липецк Брянск Чита Томск Сочи Riga Tallinn".split()
WORDS = ("заказ склад оплата договор счёт доставка звонок сверка поставка отгрузка акт накладная "
         "invoice order client").split()
TRANSLIT = dict(zip("абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
                    "a b v g d e e zh z i y k l m n o p r s t u f h ts ch sh sch _ y _ e yu ya".split()))


class Rows:
    """Generated rows in the dump form: code character + value, TAB between fields."""

    def __init__(self, seed):
        self.rnd = random.Random(seed)
        # 60,000 surnames, drawn with weight 1/rank: a few very common, most rare.
        made = set()
        while len(made) < 60000:
            made.add("".join(self.rnd.choice(SYLLABLES) for _ in range(self.rnd.randint(2, 4))).capitalize())
        self.surnames = sorted(made)
        self.rnd.shuffle(self.surnames)
        self.cumulative = list(itertools.accumulate(1.0 / (rank + 1) for rank in range(len(self.surnames))))

    def phone(self):
        r = self.rnd
        d = lambda n: "".join(r.choice("0123456789") for _ in range(n))
        return r.choice((f"8-{d(3)}-{d(3)}-{d(2)}-{d(2)}", f"+7{d(10)}", f"({d(4)}) {d(2)}-{d(2)}-{d(2)}"))

    def row(self):
        r = self.rnd
        surname = r.choices(self.surnames, cum_weights=self.cumulative)[0]
        fields = [('"', surname)]
        if r.random() < 0.9:
            fields.append(("*", r.choice(NAMES)))
        for _ in range(r.choice((0, 1, 1, 1, 2, 2, 3))):
            fields.append((r.choice("134!"), self.phone()))
        if r.random() < 0.5:
            login = "".join(TRANSLIT.get(c, c) for c in surname.lower()).replace("_", "")
            fields.append((",", f"{login}{r.randint(1, 999)}@{r.choice(('post.ru', 'inbox.org', 'firm.com'))}"))
        if r.random() < 0.3:
            fields.append(("-", f"{r.choice(('ООО', 'ИП', 'Ltd'))} {r.choice(self.surnames)}"))
        if r.random() < 0.4:
            fields.append(("5", r.choice(CITIES)))
        if r.random() < 0.15:
            fields.append(("6", f"{r.choice(CITIES)}, д. {r.randint(1, 200)}, кв. {r.randint(1, 500)}"))
        if r.random() < 0.1:
            lines = [" ".join(r.choice(WORDS) for _ in range(r.randint(1, 8))) for _ in range(r.randint(1, 4))]
            fields.append(("0", "\\r\\n".join(lines)))
        if r.random() < 0.03:
            fields.append(("9", f"{r.randint(1, 28):02}.{r.randint(1, 12):02}.{r.randint(1940, 2005)}"))
        return "\t".join(code + value for code, value in fields)


def run(argv, stdin=None, stdout=subprocess.DEVNULL):
    """(wall seconds, CPU seconds, peak MiB, output) of one command."""
    with open(stdin, "rb") if stdin else open(os.devnull, "rb") as given:
        start = time.perf_counter()
        proc = subprocess.Popen(argv, stdin=given, stdout=stdout, stderr=subprocess.PIPE)
        out = proc.stdout.read() if stdout == subprocess.PIPE else b""
        err = proc.stderr.read()
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{argv[0]} failed: {err.decode(errors='replace')}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024, out


def measure(runs, argv, before=None, **kw):
    """Median wall, median CPU and the largest peak of `runs` runs; before() precedes each."""
    results = []
    for _ in range(runs):
        if before:
            before()
        results.append(run(argv, **kw))
    return (statistics.median(r[0] for r in results), statistics.median(r[1] for r in results),
            max(r[2] for r in results), results[-1][3])


def fold(text):
    return text.upper()


def build_sqlite_search(dump, path):
    """f(row, code, v) with a B-tree index on v, and t, its FTS5 trigram twin; v folded."""
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.executescript("CREATE TABLE f(row INTEGER, code INTEGER, v TEXT);"
                     "CREATE VIRTUAL TABLE t USING fts5(v, row UNINDEXED, code UNINDEXED, tokenize='trigram');")
    with open(dump, encoding="utf-8") as lines:
        for number, line in enumerate(lines):
            fields = line.rstrip("\n")
            if not fields:
                continue
            db.executemany("INSERT INTO f VALUES (?, ?, ?)",
                           [(number, ord(f[0]), fold(f[1:].replace("\\r\\n", "\n"))) for f in fields.split("\t")])
    db.executescript("CREATE INDEX fv ON f(v); INSERT INTO t SELECT v, row, code FROM f; VACUUM;")
    db.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--rows", default="100000,300000,1000000")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--before")
    args = parser.parse_args()
    sqlite = shutil.which("sqlite3")
    if not sqlite:
        sys.exit("sqlite3 is not installed")
    folder = tempfile.mkdtemp(prefix="dorvanel-vs-sqlite-")
    # The tool keeps its settings beside itself; a copy of the programs keeps
    # the build's own KVELT.ini out of the measurement.
    tools = {}
    for name, build in (("after", args.build), ("before", args.before)):
        if build:
            shutil.copytree(os.path.join(build, "bin"), os.path.join(folder, name))
            tools[name] = os.path.join(folder, name, "dorvanel-tool")
    table = []
    try:
        gen = Rows(7)
        made = 0
        dump = os.path.join(folder, "rows.txt")
        for size in sorted(int(n) for n in args.rows.split(",")):
            with open(dump, "a", encoding="utf-8") as out:  # each size extends the last one's rows
                for _ in range(size - made):
                    out.write(gen.row() + "\n")
            made = size
            for name, tool in tools.items():
                table.append((name, measure_size(args.runs, tool, sqlite, folder, dump, size, gen)))
    finally:
        shutil.rmtree(folder)
    print_table(table)


def measure_size(runs, tool, sqlite, folder, dump, size, gen):
    alz = os.path.join(folder, "rows.alz")
    imported = os.path.join(folder, "import.db")
    search = os.path.join(folder, "search.db")

    def fresh(path):
        return lambda: os.path.exists(path) and os.remove(path)

    m = {"rows": size, "dump_MB": os.path.getsize(dump) / 1e6}
    m["load"] = measure(runs, [tool, "load", alz], before=fresh(alz), stdin=dump)
    m["import"] = measure(runs, [sqlite, imported, ".mode ascii", '.separator "\\001" "\\n"',
                                 "CREATE TABLE lines(line TEXT);", f".import {dump} lines"],
                          before=fresh(imported))
    m["dump"] = measure(runs, [tool, "dump", alz])
    if not os.path.exists(search) or os.path.getmtime(search) < os.path.getmtime(dump):
        build_sqlite_search(dump, search)
    word = "ОВА"  # common: about every tenth surname holds it
    m["find"] = measure(runs, [tool, "find", "--line", "1", "\"*7-8134!,25690", word.lower(), alz],
                        stdout=subprocess.PIPE)
    m["fts5"] = measure(runs, [sqlite, search, f"SELECT DISTINCT row FROM t WHERE v LIKE '%{word}%' ORDER BY row;"],
                        stdout=subprocess.PIPE)
    rare = fold(gen.surnames[20000][:5])  # a few rows in a million
    upper = rare[:-1] + chr(ord(rare[-1]) + 1)
    m["rare"] = measure(runs, [tool, "find", "--line", "0", "\"", rare.lower(), alz], stdout=subprocess.PIPE)
    m["btree"] = measure(runs, [sqlite, search, f"SELECT DISTINCT row FROM f WHERE v >= '{rare}' AND v < '{upper}' "
                                                f"AND code = 34 ORDER BY row;"], stdout=subprocess.PIPE)
    check_same(m["find"][3], m["fts5"][3], "the contains search")
    check_same(m["rare"][3], m["btree"][3], "the rare prefix")
    m["found"] = len(m["fts5"][3].split())
    return m


def check_same(ours, theirs, what):
    """The tool prints row numbers and then the status line; sqlite3 the row numbers."""
    if ours.split()[:-2] != theirs.split():
        print(f"warning: {what} found different rows in the tool and in SQLite", file=sys.stderr)


def print_table(table):
    print("build  rows     dump_MB | load s (MiB)   sqlite .import s  ratio | dump s (MiB)  peak/find | "
          "find s CPU (MiB)      sqlite FTS5 s CPU  ratio | rare prefix s CPU    sqlite B-tree s CPU")
    for name, m in table:
        load, imp, dump, find, fts, rare, bt = (m[k] for k in ("load", "import", "dump", "find", "fts5", "rare",
                                                                 "btree"))
        print(f"{name:<6} {m['rows']:<8} {m['dump_MB']:7.1f} | {load[0]:6.3f} ({load[2]:5.0f})  {imp[0]:6.3f}  "
              f"{load[0] / imp[0]:5.2f}x | {dump[0]:6.3f} ({dump[2]:5.0f})  {dump[2] / find[2]:5.2f}x | "
              f"{find[0]:6.3f} {find[1]:6.3f} ({find[2]:5.0f})  {fts[0]:6.3f} {fts[1]:6.3f}  "
              f"{find[0] / fts[0]:5.2f}x | {rare[0]:6.3f} {rare[1]:6.3f}  {bt[0]:6.3f} {bt[1]:6.3f}  "
              f"(found {m['found']})")


if __name__ == "__main__":
    main()
