#!/usr/bin/env python3
"""The Herbstpokal scenario's outside reader of the entry files: a DSV club
entry list (format 7) and a Lenex entry file (zipped .lxf or plain .lef).

    herbstpokal_files.py DSVFILE LENEXFILE

Prints one line per event that an entry names, "EVENT number distance
stroke gender" (stroke F R B S L, gender W M X), then one line per person
"PERSON lastname,firstname gender year" and one per individual entry
"ENTRY lastname,firstname event", each file read on its own.
"""
import sys
import xml.etree.ElementTree as ET
import zipfile

STROKES = {"FREE": "F", "BACK": "R", "BREAST": "B", "FLY": "S", "MEDLEY": "L"}
GENDERS = {"F": "W", "M": "M", "X": "X"}


def dsv(path):
    events, persons, entries = {}, {}, []
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.strip()
            if line.startswith("(*") or ":" not in line:
                continue
            kind, rest = line.split(":", 1)
            fields = [x.strip() for x in rest.split(";")]
            if kind == "WETTKAMPF":
                events[int(fields[0])] = (int(fields[4]), fields[5], fields[7])
            elif kind == "PNMELDUNG":
                last, first = [x.strip() for x in fields[0].split(",", 1)]
                persons[fields[2]] = (last + "," + first, fields[3], int(fields[4]))
            elif kind == "STARTPN":
                entries.append((persons[fields[0]][0], int(fields[1])))
    used = {e: events[e] for _, e in entries}
    return used, list(persons.values()), entries


def lenex(path):
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as z:
            data = z.read(z.namelist()[0])
    else:
        with open(path, "rb") as f:
            data = f.read()
    root = ET.fromstring(data)
    byid = {}
    for ev in root.iter("EVENT"):
        style = ev.find("SWIMSTYLE")
        byid[ev.get("eventid")] = (int(ev.get("number")), int(style.get("distance")),
                                  STROKES.get(style.get("stroke"), "?"),
                                  GENDERS.get(ev.get("gender", "X"), "X"))
    used, persons, entries = {}, [], []
    for club in root.iter("CLUB"):
        for ath in club.iter("ATHLETE"):
            name = ath.get("lastname") + "," + ath.get("firstname")
            persons.append((name, GENDERS[ath.get("gender")], int(ath.get("birthdate")[:4])))
            for entry in ath.iter("ENTRY"):
                number, distance, stroke, gender = byid[entry.get("eventid")]
                used[number] = (distance, stroke, gender)
                entries.append((name, number))
    return used, persons, entries


def main():
    events = {}
    out = []
    for reader, path in ((dsv, sys.argv[1]), (lenex, sys.argv[2])):
        used, persons, entries = reader(path)
        for number, event in used.items():
            if events.setdefault(number, event) != event:
                sys.exit("event %d differs between the files" % number)
        out += ["PERSON %s %s %d" % p for p in persons]
        out += ["ENTRY %s %d" % e for e in entries]
    for number in sorted(events):
        print("EVENT %d %d %s %s" % ((number,) + events[number]))
    print("\n".join(out))


main()
