#!/usr/bin/env python3
"""Judges a list that brevanto-cli fill has filled, row by row, by a rule of
its own that does not use the program's address reading: the towns that
KEN_ALL.CSV and JIGYOSYO.CSV (read from the archives in data/postal/) give
the given code, against the town the address names.

    tools/judge_list.py FILLED.csv --address N[,N...] [--code N] [--header-row N]
                        [--name NAME] [--show-wrong K]

Columns are numbers from 1 in the filled file; the four columns fill adds
(判定, 郵便番号（結果）, 住所（結果）, 備考) are its last four. Rows above the
header row and the header itself are not judged. Prints one line:

    NAME rows=R agree=A (P%) confident_wrong=W [一致 on a wrong code=a,
    不一致 proposing another town=b, false alarm on a right code=c, 確定 wrong=d]
    unplaced=U

The rule, as a careful person applies it:
- The address's town: the prefecture (optional), the municipality (when
  missing, the given code's), then the longest town of that municipality
  the rest begins with (大字/字 aside, kanji numerals as digits, ケ/ヶ/が
  alike); when none, the municipality's record for the towns not listed.
  Its codes are the address's codes; an organisation's own code is one of
  them when the organisation lies in that town.
- A given code among them: 一致 (住所を補完 without an address).
- A given code not among them: 不一致 proposing one of them, or 候補 when
  the town has several codes.
- No code: 確定 with one of them, or 候補 when the town has several.
- An address the rule cannot place: only a verdict that asks a person
  (候補, 該当なし, 不明な郵便番号) agrees.
"""

import argparse
import csv
import io
import os
import re
import sys
import unicodedata
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
POSTAL = os.path.join(HERE, "..", "data", "postal")

KANJI_DIGITS = {"〇": 0, "一": 1, "二": 2, "三": 3, "四": 4, "五": 5, "六": 6, "七": 7, "八": 8, "九": 9}


def kanji_number(s):
    total, current = 0, 0
    for ch in s:
        if ch in KANJI_DIGITS:
            current = current * 10 + KANJI_DIGITS[ch] if current else KANJI_DIGITS[ch]
        elif ch == "十":
            total += (current or 1) * 10
            current = 0
        elif ch == "百":
            total += (current or 1) * 100
            current = 0
        elif ch == "千":
            total += (current or 1) * 1000
            current = 0
    return total + current


def norm(s):
    s = unicodedata.normalize("NFKC", s or "")
    s = re.sub(r"[\s\u3000]+", "", s)
    s = s.replace("大字", "")
    s = re.sub(r"(?<=[町村])字", "", s)
    s = re.sub(r"[〇一二三四五六七八九十百千]+(?=(丁目|条|線|番町|丁|地割|号|区))",
               lambda m: str(kanji_number(m.group(0))), s)
    for a, b in (("ヶ", "ケ"), ("ヵ", "ケ"), ("が", "ケ"), ("ガ", "ケ"), ("之", "の"), ("ノ", "の"),
                 ("澤", "沢"), ("‐", "-"), ("−", "-"), ("ー", "-"), ("―", "-"), ("－", "-")):
        s = s.replace(a, b)
    return s


def strip_aza(s):
    for p in ("大字", "字"):
        if s.startswith(p):
            return s[len(p):]
    return s


def town_of(raw):
    """The town without its bracketed note; "" for the records that stand
    for the rest of the municipality."""
    t = re.split(r"[（(]", raw, 1)[0]
    if "以下に掲載がない場合" in t or t.endswith("一円") or "の次に番地がくる場合" in t:
        return ""
    return t


class Postal:
    def __init__(self):
        self.by_code = {}      # code -> [(pref, city, town)]
        self.cities = {}       # norm(city) -> set of (pref, city)
        self.towns = {}        # (pref, city) -> {norm(town): set(codes)}
        self.others = {}       # (pref, city) -> set(codes) of the unlisted towns
        self.orgs = {}         # code -> (pref, city, town)
        self.buildings = {}    # (pref, city) -> [(norm(town + building), floor or None, code)]
        self.prefs = set()
        self._read_area()
        self._read_orgs()

    def _rows(self, name):
        with zipfile.ZipFile(os.path.join(POSTAL, name)) as z:
            inner = z.namelist()[0]
            text = z.read(inner).decode("cp932")
        return csv.reader(io.StringIO(text))

    def _read_area(self):
        pending = None
        for r in self._rows("ken_all.zip"):
            code, pref, city, town = r[2], r[6], r[7], r[8]
            if pending and pending[0] == code and "（" in pending[3] and "）" not in pending[3]:
                pending[3] += town
                if "）" in town:
                    self._add(*pending)
                    pending = None
                continue
            if pending:
                self._add(*pending)
            pending = [code, pref, city, town]
        if pending:
            self._add(*pending)

    def _add(self, code, pref, city, raw):
        floor = re.search(r"（(地階・階層不明|[０-９0-9]+階)）", raw)
        if floor:  # a building's floor: its own code
            building = norm(re.split(r"[（(]", raw, 1)[0])
            level = floor.group(1)
            level = None if level.startswith("地階") else int(unicodedata.normalize("NFKC", level)[:-1])
            self.buildings.setdefault((pref, city), []).append((building, level, code))
            self.by_code.setdefault(code, []).append((pref, city, re.split(r"[（(]", raw, 1)[0]))
            return
        town = town_of(raw)
        self.by_code.setdefault(code, []).append((pref, city, town))
        self.prefs.add(pref)
        key = (pref, city)
        for name in {norm(city), norm(re.sub(r"^.*?郡", "", city))}:
            self.cities.setdefault(name, set()).add(key)
        if town:
            self.towns.setdefault(key, {}).setdefault(strip_aza(norm(town)), set()).add(code)
        else:
            self.others.setdefault(key, set()).add(code)

    def _read_orgs(self):
        for r in self._rows("jigyosyo.zip"):
            self.orgs[r[7]] = (r[3], r[4], r[5])

    def place(self, address, code_hint):
        """(pref, city) and the rest of the address after them; the code's
        municipality when the address names none."""
        a = norm(address)
        pref = None
        for p in self.prefs:
            if a.startswith(p):
                pref, a = p, a[len(p):]
                break
        best = None
        for n in range(min(len(a), 12), 1, -1):
            keys = self.cities.get(a[:n])
            if keys:
                keys = [k for k in keys if pref is None or k[0] == pref]
                if len(keys) > 1 and code_hint in self.by_code:
                    hinted = {(p, c) for p, c, _ in self.by_code[code_hint]}
                    keys = [k for k in keys if k in hinted] or keys
                if len(keys) == 1:
                    best = (keys[0], a[n:])
                    break
                if keys:
                    return None, a[n:]
        if best:
            return best
        if code_hint in self.by_code:  # a local list: the code's municipality
            places = {(p, c) for p, c, _ in self.by_code[code_hint]}
            if len(places) == 1 and (pref is None or next(iter(places))[0] == pref):
                return next(iter(places)), a
        if code_hint in self.orgs:
            p, c, _ = self.orgs[code_hint]
            return (p, c), a
        return None, a

    def codes_of(self, address, code_hint):
        """The codes of the address's town (a set), or None when the rule
        cannot place the address."""
        key, rest = self.place(address, code_hint)
        if key is None:
            return None, None
        rest = strip_aza(rest)
        towns = self.towns.get(key, {})
        found = None
        for n in range(min(len(rest), 24), 0, -1):
            if rest[:n] in towns:
                found = rest[:n]
                break
        if found is None and key[1].startswith("京都市"):
            for t in sorted(towns, key=len, reverse=True):
                if len(t) >= 2 and t in rest:
                    found = t
                    break
        if found is None:
            # A town written short or without its last part (美山町 for
            # 美山町西/東/南, 三右衛門新 for 三右衛門新田): the towns it begins.
            name = re.split(r"[0-9\-]", rest, 1)[0]
            if len(name) >= 2:
                near = [t for t in towns if t.startswith(name) and len(name) >= len(t) - 2]
                if near:
                    codes = set().union(*(towns[t] for t in near))
                    return codes, name
        codes = set(towns[found]) if found is not None else set(self.others.get(key, set()))
        town_name = found or ""
        if found is None and towns and not code_hint:
            # No town named in a municipality that has towns: which one is
            # for a person to say; the municipality's record and its towns.
            codes |= set().union(*towns.values())
        # A building with floors of its own codes: the floor written, or
        # the record for the floors not listed.
        if found:
            after = re.sub(r"^[0-9\-丁目番地号の]+", "", rest[len(found):])
            for building, level, code in self.buildings.get(key, []):
                if not building.startswith(found) or not building[len(found):]:
                    continue
                name = building[len(found):]
                if name not in after:
                    continue
                m = re.search(r"(\d+)(階|F)", after[after.index(name) + len(name):])
                written = int(m.group(1)) if m and "地下" not in after and not re.search(r"B\d", after) else None
                if level == written:
                    codes = {code}
                    break
        # A building's own code in that town, when the text names no
        # other building or floor of it: the text does not rule it out.
        if found and code_hint not in codes:
            own = [b for b in self.buildings.get(key, []) if b[2] == code_hint and b[0].startswith(found)]
            if own and len(codes) == 1 and codes <= set(towns.get(found, set())):
                codes.add(code_hint)
        # An organisation's own code, when it lies in that town.
        if code_hint in self.orgs:
            p, c, t = self.orgs[code_hint]
            if (p, c) == key and strip_aza(norm(t)) == town_name:
                codes.add(code_hint)
        return (codes if codes else None), town_name


def code_digits(field):
    s = unicodedata.normalize("NFKC", field or "")
    s = re.sub(r"[\s〒\-‐−ー―]", "", s)
    if re.fullmatch(r"\d{5,7}", s):
        return s.zfill(7)
    return ""


def read_table(path):
    raw = open(path, "rb").read()
    for enc in ("utf-8-sig", "cp932"):
        try:
            return list(csv.reader(io.StringIO(raw.decode(enc), newline="")))
        except UnicodeDecodeError:
            continue
    raise SystemExit(f"{path}: neither UTF-8 nor CP932")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("filled")
    ap.add_argument("--address", required=True)
    ap.add_argument("--code", type=int, default=0)
    ap.add_argument("--header-row", type=int, default=1, help="0 for none")
    ap.add_argument("--name", default="")
    ap.add_argument("--show-wrong", type=int, default=0)
    args = ap.parse_args()
    address_cols = [int(x) - 1 for x in args.address.split(",")]
    postal = Postal()
    rows = read_table(args.filled)
    start = args.header_row  # rows before and the header itself are not judged
    counted = agree = unplaced = 0
    wrong = {"match_wrong": 0, "mismatch_wrong": 0, "false_alarm": 0, "confirmed_wrong": 0}
    shown = []
    for r in rows[start:]:
        if len(r) < 4 or not any(x.strip() for x in r[:-4]):
            continue
        verdict, result = r[-4], r[-3].replace("-", "")
        fields = r[:-4]
        address = " ".join(fields[c] for c in address_cols if c < len(fields) and fields[c].strip())
        written = fields[args.code - 1].strip() if args.code and args.code - 1 < len(fields) else ""
        given = code_digits(written)
        if written and not given:
            given = "unreadable"
        counted += 1
        flagged = verdict in ("候補", "該当なし", "不明な郵便番号")
        if not address.strip():
            ok = verdict in ("住所を補完", "不明な郵便番号")
            agree += ok
            continue
        codes, _ = postal.codes_of(address, given)
        if codes is None:
            unplaced += 1
            ok = flagged or (verdict == "一致" and given in postal.orgs)
            agree += ok
            if not ok and len(shown) < args.show_wrong:
                shown.append(("unplaced", verdict, given, result, address))
            continue
        several = len(codes) > 1
        why = None
        if given:
            if given in codes:
                ok = verdict == "一致" or (verdict == "候補" and several)
                if verdict == "不一致":
                    wrong["false_alarm"] += 1
                    why = "false alarm"
            else:
                ok = (verdict == "不一致" and result in codes) or (verdict == "候補" and several) or \
                     (verdict == "候補" and result in codes)
                if verdict == "一致":
                    wrong["match_wrong"] += 1
                    why = "一致 on a wrong code"
                elif verdict == "不一致" and result not in codes:
                    wrong["mismatch_wrong"] += 1
                    why = "不一致 proposing another town"
        else:
            ok = (verdict == "確定" and result in codes) or (verdict == "候補" and several)
            if verdict == "確定" and result not in codes:
                wrong["confirmed_wrong"] += 1
                why = "確定 wrong"
        agree += ok
        if not ok and len(shown) < args.show_wrong:
            shown.append((why or "disagree", verdict, given, result, address, sorted(codes)[:5]))
    total_wrong = sum(wrong.values())
    pct = 100.0 * agree / counted if counted else 0.0
    name = args.name or os.path.basename(args.filled)
    print(f"{name} rows={counted} agree={agree} ({pct:.1f}%) confident_wrong={total_wrong} "
          f"[一致 on a wrong code={wrong['match_wrong']}, 不一致 proposing another town={wrong['mismatch_wrong']}, "
          f"false alarm on a right code={wrong['false_alarm']}, 確定 wrong={wrong['confirmed_wrong']}] unplaced={unplaced}")
    for s in shown:
        print("   ", *s, sep=" | ", file=sys.stderr)


if __name__ == "__main__":
    main()
