#!/usr/bin/env python3
"""Writes the base-time reference files refdata/Tavena-1000.xml (FINA) and
refdata/Tavena-Masters.xml (DSV masters) from the base-time intervals that
real meet files bound (one interval per course, gender, discipline and, for
the masters, age group).

Each base time is a whole hundredth inside its interval: where one fits,
that one; where several fit, the world record on which the base time rests
when it is known and fits (RECORDS), else the one nearest the middle.
Intervals that hold no whole hundredth are left out and listed.

Usage: make_points_refdata.py <folder of the interval files> <refdata folder> <version date>
"""
import csv
import math
import os
import sys

STROKES = ("FREE", "BACK", "BREAST", "FLY", "MEDLEY")

# Short-course world records at the end of 2020, on which the 2021 FINA base
# times rest, in hundredths: (year, course, gender, distance, stroke, legs).
RECORDS = {
    (2021, "SCM", "F", 200, "MEDLEY", 1): 12186,   # 2:01,86
    (2021, "SCM", "F", 400, "MEDLEY", 1): 25894,   # 4:18,94
    (2021, "SCM", "F", 800, "FREE", 1): 47934,     # 7:59,34
    (2021, "SCM", "M", 400, "FREE", 1): 21225,     # 3:32,25
    (2021, "SCM", "M", 1500, "FREE", 1): 84806,    # 14:08,06
    (2021, "SCM", "M", 400, "MEDLEY", 1): 23481,   # 3:54,81
    (2021, "SCM", "M", 100, "FREE", 4): 18303,     # 4 x 100 m: 3:03,03
    (2021, "SCM", "M", 100, "MEDLEY", 4): 19916,   # 4 x 100 m: 3:19,16
}


def base_time(low, high, record=None):
    first, last = math.ceil(low - 1e-9), math.floor(high + 1e-9)
    if first > last:
        return None
    if record is not None and first <= record <= last:
        return record
    middle = (low + high) / 2
    return min(range(first, last + 1), key=lambda h: (abs(h - middle), h))


def time_text(hundredths):
    minutes, rest = divmod(hundredths, 6000)
    seconds, hund = divmod(rest, 100)
    return f"{minutes}:{seconds:02d},{hund:02d}"


def key(row):
    return (STROKES.index(row["stroke"]), int(row["relaycount"]), int(row["distance"]),
            row["gender"])


def write(path, date, org, sets, comment):
    with open(path, "w", encoding="cp1252", newline="\r\n") as out:
        out.write('<?xml version="1.0" encoding="windows-1252"?>\n')
        out.write(f"<!-- {comment} -->\n")
        out.write(f'<version date="{date}"/>\n')
        out.write("<times1000>\n")
        out.write(f'  <time1000 org="{org}">\n')
        for (year, pool), times in sets:
            out.write(f'    <times pool="{pool}" year="{year}">\n')
            for attrs in times:
                text = " ".join(f'{k}="{v}"' for k, v in attrs)
                out.write(f"      <time {text}/>\n")
            out.write("    </times>\n")
        out.write("  </time1000>\n")
        out.write("</times1000>\n")


def fina(source, target, date):
    groups = {}
    with open(os.path.join(source, "fina-basetime-intervals.csv"), newline="") as f:
        for row in csv.DictReader(f):
            groups.setdefault((int(row["pointtable_version"]), row["course"]), []).append(row)
    # The newest set of each course first: the readers take the first set of a course.
    order = sorted(groups, key=lambda k: (-k[0], k[1]))
    sets = []
    for year, pool in order:
        times = []
        for row in sorted(groups[(year, pool)], key=key):
            record = RECORDS.get((year, pool, row["gender"], int(row["distance"]), row["stroke"],
                                  int(row["relaycount"])))
            b = base_time(float(row["base_low_hundredths"]), float(row["base_high_hundredths"]),
                          record)
            if b is None:
                print("no base time:", year, pool, row["gender"], row["distance"], row["stroke"])
                continue
            times.append([("gender", row["gender"]), ("length", row["distance"]),
                          ("repeat", row["relaycount"]), ("stroke", row["stroke"]),
                          ("basetime", time_text(b))])
        sets.append(((year, pool), times))
    write(os.path.join(target, "Tavena-1000.xml"), date, "FINA", sets,
          "FINA base times (1000 points) bound by the points of real meet results; "
          "disciplines without such results are missing")


def masters(source, target, date):
    groups = {}
    with open(os.path.join(source, "masters-basetime-intervals-exploratory.csv"), newline="") as f:
        for row in csv.DictReader(f):
            groups.setdefault((int(row["pointtable_version"]), row["course"]), []).append(row)
    sets = []
    for year, pool in sorted(groups, key=lambda k: (-k[0], k[1])):
        times = []
        for row in sorted(groups[(year, pool)], key=lambda r: (key(r), int(r["agegroup_min"]))):
            low, high = int(row["agegroup_min"]), int(row["agegroup_max"])
            # The age classes the group stands for: juniors by single ages,
            # 19 to 24 as ages 19 and 20, masters classes by their first age.
            if low == -1 and high == 18:
                ages = list(range(6, 19))
            elif low in (18, 19) and high == 24:
                ages = [19, 20]
            elif low >= 25 and low % 5 == 0 and high == low + 4:
                ages = [low]
            else:
                continue
            b = base_time(float(row["base_low_hundredths"]), float(row["base_high_hundredths"]))
            if b is None:
                print("no base time:", year, pool, row["gender"], row["distance"], row["stroke"],
                      low, high)
                continue
            for age in ages:
                times.append([("gender", row["gender"]), ("age", age),
                              ("length", row["distance"]), ("repeat", row["relaycount"]),
                              ("stroke", row["stroke"]), ("basetime", time_text(b))])
        sets.append(((year, pool), times))
    write(os.path.join(target, "Tavena-Masters.xml"), date, "DSV-Masters", sets,
          "DSV masters base times by age class, bound by the points of real meet results; "
          "disciplines and classes without such results are missing")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    fina(sys.argv[1], sys.argv[2], sys.argv[3])
    masters(sys.argv[1], sys.argv[2], sys.argv[3])
