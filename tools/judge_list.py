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
- The address's municipality: the prefecture (optional), then the longest
  municipality name the address begins with, as KEN_ALL writes it, with or
  without its county; a designated city written without its ward stands
  for all its wards, and so do 浜松市's wards of before 2024 (中区 東区 西区
  南区 北区 浜北区); a municipality merged since (data/merged-town-names,
  followed through later changes) stands for the one it became, its own
  name (with or without 町/村) kept as a possible first part of the town.
  The municipality written twice counts once. When the address names none:
  the given code's.
- The address's town: the longest town of that municipality (of all its
  wards) the rest begins with, also read without a merged municipality's
  name after today's, without an area name ending in 区 before the town
  (玉山区好摩, 水沢区中町 = 水沢中町), after the last 上る/下る/入る of a Kyoto
  street address, with a 町 written where KEN_ALL has none or left out
  before a number. Towns are compared folded: 大字/字 dropped wherever they
  stand, kanji numerals as digits, 第N地割 as N地割, and variant characters
  alike (ケ/ヶ/が/ガ, 之/ノ/の, 舟/船, 舘/館, 蛍/螢, 渕/淵, 曾/曽, 嶋/島 ...). KEN_ALL's
  bracketed sub-area names count as towns of their own (三里塚御料牧場), and
  so does each 地割 of a range (種市第22地割～第23地割). When none: the parts
  of a town split in KEN_ALL whose name the text begins with, that name
  ending in 町/村 or marked a 大字 (南有馬町 for 南有馬町甲, 乙...; 大津字関 for
  大津甲, 大津乙), or the towns the text begins (美山町 for 美山町西/東/南),
  else the municipality's record for the towns not listed (「…の次に番地が
  くる場合」 when a number follows the municipality). A town's 「（番地のみ）」 record alone when a
  number follows it and no code is given. The town's codes are the
  address's codes; an organisation's own code is one of them when the
  organisation lies in that town.
- A given code among them: 一致 (住所を補完 without an address).
- A given code not among them: 不一致 proposing one of them, or 候補 when
  the town has several codes. So a 一致 on a catch-all code (NNN-0000, the
  「以下に掲載がない場合」 record) for an address that names a town with
  codes of its own is confident wrong.
- No code: 確定 with one of them, or 候補 when the town has several.
- An address the rule cannot place is counted in unplaced only: neither in
  agree (whatever the verdict) nor in confident_wrong; it still counts in
  rows, so P is the share of all rows judged. (Before, a flagged verdict on
  such a row counted as agreeing.)
"""

import argparse
import csv
import glob
import io
import os
import re
import sys
import unicodedata
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
POSTAL = os.path.join(HERE, "..", "data", "postal")

KANJI_DIGITS = {"〇": 0, "一": 1, "二": 2, "三": 3, "四": 4, "五": 5, "六": 6, "七": 7, "八": 8, "九": 9}

# Characters written either way in place names: both sides are folded to one.
VARIANTS = (("ヶ", "ケ"), ("ヵ", "ケ"), ("が", "ケ"), ("ガ", "ケ"), ("之", "の"), ("ノ", "の"), ("リ", "り"),
            ("舟", "船"), ("舩", "船"), ("舘", "館"), ("螢", "蛍"), ("渕", "淵"), ("莵", "菟"), ("曾", "曽"),
            ("鴬", "鶯"), ("鷗", "鴎"), ("澤", "沢"), ("邊", "辺"), ("邉", "辺"), ("齋", "斎"),
            ("槇", "槙"), ("檜", "桧"), ("冨", "富"), ("藪", "薮"), ("廣", "広"), ("國", "国"), ("瀨", "瀬"),
            ("髙", "高"), ("﨑", "崎"), ("嵜", "崎"), ("濱", "浜"), ("濵", "浜"), ("龍", "竜"), ("櫻", "桜"),
            ("條", "条"), ("惠", "恵"), ("嶋", "島"), ("‐", "-"), ("−", "-"), ("ー", "-"), ("―", "-"), ("－", "-"))

# 浜松市's wards before 2024: today the address lies in one of its wards.
HAMAMATSU_OLD_WARDS = ("中区", "東区", "西区", "南区", "北区", "浜北区")

# Kyoto's street addresses: the town follows the last of these.
KYOTO_STREET = re.compile(r".*(上る|上ル|上がる|上ガル|下る|下ル|下がる|下ガル|入る|入ル|東入|西入)")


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


def norm(s, town=True, aza=False):
    """Folded for comparison; town=False keeps 嶋 apart from 島 so that
    municipalities stay apart (鹿嶋市, 鹿島市); aza=True keeps 大字/字."""
    s = unicodedata.normalize("NFKC", s or "")
    s = re.sub(r"[\s\u3000]+", "", s)
    # 大字/字 name no place of their own: 大字川字東山 is KEN_ALL's 川東山.
    if not aza:
        s = s.replace("大字", "").replace("字", "")
    for a, b in VARIANTS:
        if town or a != "嶋":
            s = s.replace(a, b)
    s = re.sub(r"[〇一二三四五六七八九十百千]+(?=(丁目|条|線|番町|丁|地割|号|区))",
               lambda m: str(kanji_number(m.group(0))), s)
    s = re.sub(r"第(\d+地割)", r"\1", s)  # 第23地割 and 23地割 alike
    return s


def strip_aza(s):
    for p in ("大字", "字"):
        if s.startswith(p):
            return s[len(p):]
    return s


def strip_county(name):
    return re.sub(r"^.*?郡", "", name)


SPECIAL_PARTS = re.compile(r"その他|除く|以外|含む|以下|全域|一円|丁目|番地|地階|階層|高層棟|大字|[「」～~0-9０-９]")


def town_names(raw):
    """The names a KEN_ALL town record stands for, already folded: the town
    itself, each named sub-area in its brackets (三里塚（御料牧場・成田国際空港内）
    is also 三里塚御料牧場) and each 地割 of a range (種市第22地割～第23地割,
    川井（第9地割～第11地割）, 川尻40地割、川尻41地割)."""
    main = re.split(r"[（(]", raw, 1)[0]
    inner = raw[len(main) + 1:].rstrip("）)") if len(raw) > len(main) else ""
    names = []
    for part in main.split("、"):
        part = norm(part)
        m = re.fullmatch(r"(.*?)(\d+)地割[~～](\d+)地割", part)
        if m:
            names += [f"{m.group(1)}{n}地割" for n in range(int(m.group(2)), int(m.group(3)) + 1)]
        elif part:
            names.append(part)
    base = norm(main)
    m = re.match(r"(\d+)地割.*?[~～](\d+)地割", norm(inner))
    if "地割" in main:
        pass  # the bracket lists the 地割's own places: the 地割 decides
    elif m and "、" not in main:
        names += [f"{base}{n}地割" for n in range(int(m.group(1)), int(m.group(2)) + 1)]
    elif inner and "、" not in main:
        for part in re.split(r"[、・]", inner):
            if part and not SPECIAL_PARTS.search(part):
                names.append(base + norm(part))
    return [strip_aza(n) for n in names]


class Place:
    """Where an address's town is looked up: one municipality of KEN_ALL, or
    several (the wards of a city written without its ward); former is the
    municipality's name the address used when it is one merged since."""

    def __init__(self, pref, keys, former=""):
        self.pref, self.keys, self.former = pref, tuple(sorted(keys)), former


class Postal:
    def __init__(self):
        self.by_code = {}      # code -> [(pref, city, town)]
        self.towns = {}        # (pref, city) -> {folded town name: set(codes)}
        self.others = {}       # (pref, city) -> set(codes) of the unlisted towns
        self.number_next = {}  # (pref, city) -> codes of 「…の次に番地がくる場合」
        self.number_only = {}  # (pref, city, folded town) -> codes of 「町（番地のみ）」
        self.orgs = {}         # code -> (pref, city, town)
        self.buildings = {}    # (pref, city) -> [(norm(town + building), floor or None, code)]
        self.prefs = set()
        self.places = {}       # folded municipality name -> [Place]
        self.former_names = {}  # Place.keys -> folded names of the municipalities merged into it
        self._merged_towns = {}
        self._read_area()
        self._read_orgs()
        self._index_places()
        self._read_merged()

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
        key = (pref, city)
        self.prefs.add(pref)
        self.towns.setdefault(key, {})
        main = re.split(r"[（(]", raw, 1)[0]
        self.by_code.setdefault(code, []).append((pref, city, main))
        if "の次に番地がくる場合" in raw:
            self.number_next.setdefault(key, set()).add(code)
        elif "以下に掲載がない場合" in raw or raw.endswith("一円"):
            self.others.setdefault(key, set()).add(code)
        else:
            if "（番地のみ）" in raw:
                self.number_only.setdefault((pref, city, strip_aza(norm(main))), set()).add(code)
            for name in town_names(raw):
                self.towns[key].setdefault(name, set()).add(code)

    def _read_orgs(self):
        for r in self._rows("jigyosyo.zip"):
            self.orgs[r[7]] = (r[3], r[4], r[5])

    def _add_place(self, name, place):
        entries = self.places.setdefault(name, [])
        if all(p.keys != place.keys or p.former != place.former for p in entries):
            entries.append(place)

    def _index_places(self):
        wards = {}
        for pref, city in self.towns:
            for name in {norm(city, False), norm(strip_county(city), False)}:
                self._add_place(name, Place(pref, [(pref, city)]))
            m = re.fullmatch(r"(.+?市)(.+区)", city)
            if m and pref != "東京都":
                wards.setdefault((pref, m.group(1)), []).append((pref, city))
        # A designated city written without its ward: the towns of every ward.
        for (pref, city), keys in wards.items():
            self._add_place(norm(city, False), Place(pref, keys))
            if city == "浜松市":
                for ward in HAMAMATSU_OLD_WARDS:
                    if (pref, city + ward) not in self.towns:
                        self._add_place(norm(city + ward, False), Place(pref, keys))

    def _read_merged(self):
        """data/merged-town-names: each former municipality reads as the one
        it became (followed through later changes), its own name kept as a
        possible first part of the town (本吉郡本吉町歌生 is 気仙沼市本吉町歌生)."""
        steps = []
        folder = os.path.join(HERE, "..", "data", "merged-town-names", "data")
        for path in sorted(glob.glob(os.path.join(folder, "*.csv"))):
            with open(path, encoding="utf-8-sig", newline="") as f:
                for r in csv.reader(f):
                    if len(r) < 3 or r[0] == "都道府県":
                        continue
                    pref = r[0].strip()
                    before, after = (re.split(r"[（(]", x.strip(), 1)[0] for x in r[1:3])
                    before = before[len(pref):] if before.startswith(pref) else before
                    after = after[len(pref):] if after.startswith(pref) else after
                    if norm(before, False) != norm(after, False):
                        steps.append((pref, norm(before, False), norm(after, False), strip_county(before)))
        became = {}
        for pref, before, after, _ in steps:
            for name in {before, norm(strip_county(before), False)}:
                became.setdefault((pref, name), set()).add(after)

        def today(pref, name, depth=0):
            found = [p for p in self.places.get(name, []) if p.pref == pref and not p.former]
            if not found:
                found = [p for p in self.places.get(norm(strip_county(name), False), []) if p.pref == pref and not p.former]
            if found or depth > 5:
                return found
            return [p for nxt in became.get((pref, name), ()) for p in today(pref, nxt, depth + 1)]

        for pref, before, after, short in steps:
            for place in today(pref, after):
                for name in {before, norm(strip_county(before), False)}:
                    if not any(p.pref == pref and not p.former for p in self.places.get(name, [])):
                        self._add_place(name, Place(pref, place.keys, norm(short)))
                self.former_names.setdefault(place.keys, set()).add(norm(short))

    def place(self, address, code_hint):
        """The Place the address names and the rest of the address after it;
        the code's municipality when the address names none."""
        a = norm(address, False)
        pref = None
        for p in self.prefs:
            if a.startswith(p):
                pref, a = p, a[len(p):]
                break
        for n in range(min(len(a), 16), 1, -1):
            entries = [p for p in self.places.get(a[:n], []) if pref is None or p.pref == pref]
            if not entries:
                continue
            if len(entries) > 1 and code_hint in self.by_code:
                hinted = {(p, c) for p, c, _ in self.by_code[code_hint]}
                entries = [e for e in entries if hinted & set(e.keys)] or entries
            if len(entries) > 1 and len({e.keys for e in entries}) == 1:
                entries = entries[:1]
            rest = a[n:]
            if rest.startswith(a[:n]):  # the municipality written twice
                rest = rest[n:]
            return (entries[0] if len(entries) == 1 else None), norm(rest)
        if code_hint in self.by_code:  # a local list: the code's municipality
            places = {(p, c) for p, c, _ in self.by_code[code_hint]}
            if len(places) == 1 and (pref is None or next(iter(places))[0] == pref):
                key = next(iter(places))
                return Place(key[0], [key]), norm(a)
        if code_hint in self.orgs:
            p, c, _ = self.orgs[code_hint]
            return Place(p, [(p, c)]), norm(a)
        return None, norm(a)

    def towns_of(self, place):
        if place.keys not in self._merged_towns:
            merged = {}
            for key in place.keys:
                for name, codes in self.towns.get(key, {}).items():
                    merged.setdefault(name, set()).update(codes)
            self._merged_towns[place.keys] = merged
        return self._merged_towns[place.keys]

    @staticmethod
    def _longest(towns, rest):
        for n in range(min(len(rest), 30), 0, -1):
            if rest[:n] in towns:
                return rest[:n]
        return None

    def find_town(self, place, towns, rest, strict):
        """The town the text begins with and the text from it on, read as a
        careful person would; strict: as written, else also the looser
        readings below."""
        kyoto = any(k[1].startswith("京都市") for k in place.keys)
        if kyoto and "通" in rest:
            m = KYOTO_STREET.match(rest)
            if m and self._longest(towns, rest[m.end():]):
                return self._longest(towns, rest[m.end():]), rest[m.end():]
        found = self._longest(towns, rest)
        # A 地域自治区 or similar area name (玉山区, 水沢区, 紀伊長島区) before the town.
        # KEN_ALL writes some without 区 (水沢区中町 is 水沢中町).
        m = re.match(r"\D{1,5}?区", rest)
        if m and len(found or "") < m.end():
            joined = rest[:m.end() - 1] + rest[m.end():]
            if len(self._longest(towns, joined) or "") > m.end() - 1:
                return self._longest(towns, joined), joined
            if self._longest(towns, rest[m.end():]):
                return self._longest(towns, rest[m.end():]), rest[m.end():]
        if found or strict:
            return found, rest
        # 町 written where KEN_ALL has none (岩滑町中町 for 岩滑中町), or left out
        # (宮堂毘沙門 for 宮堂町).
        if "町" in rest:
            dropped = rest.replace("町", "", 1)
            found = self._longest(towns, dropped)
            if found and len(found) > rest.index("町"):
                return found, dropped
        # Only before a number (稲田上野 is no 稲田上町), or in a merged
        # municipality whose 大字 became towns (幡豆町大字鳥羽 is 西尾市鳥羽町).
        short = {t[:-1]: t for t in towns if t.endswith("町") and len(t) >= 3}
        found = self._longest(short, rest)
        if found and (re.match(r"[0-9\-]|$", rest[len(found):]) or place.former):
            return short[found], short[found] + rest[len(found):]
        if kyoto:
            for t in sorted(towns, key=len, reverse=True):
                if len(t) >= 2 and t in rest:
                    return t, rest[rest.index(t):]
        return None, rest

    def codes_of(self, address, code_hint):
        """The codes of the address's town (a set), or None when the rule
        cannot place the address."""
        place, rest = self.place(address, code_hint)
        if place is None:
            return None, None
        towns = self.towns_of(place)
        # A merged municipality's name may begin the town today (岩舟町静) or
        # not (白岡市野牛), also after today's name (相模原市相模湖町与瀬 is
        # 緑区与瀬): a town found must then be more than that name.
        formers = set(self.former_names.get(place.keys, ())) | ({place.former} if place.former else set())
        texts = ([place.former + rest] if place.former else []) + [rest]
        if re.search(r"..[町村]$", place.former):  # 由比町今宿 is 静岡市清水区由比今宿
            texts.append(place.former[:-1] + rest)
        texts += [rest[len(f):] for f in formers if f and rest.startswith(f) and len(rest) > len(f)]
        # The former municipality's name alone (三好町, now a town of みよし市)
        # only when nothing more is found (三好町黒笹 is みよし市黒笹).
        found = fallback = None
        for strict in (True, False):
            for text in texts:
                name, text = self.find_town(place, towns, text, strict)
                if not name or any(text.startswith(f) and len(name) < len(f) for f in formers if f):
                    continue
                if any(name == f for f in formers) and len(text) > len(name):
                    fallback = fallback or (name, text)
                    continue
                found, rest = name, text
                break
            if found:
                break
        if found is None and fallback:
            found, rest = fallback
        if found is None:
            # A town split into parts KEN_ALL lists (南有馬町甲, 南有馬町乙; 大津甲,
            # 大津乙) and a 小字 after it: any of its parts. The name must
            # end in 町/村 or be marked a 大字 (大字中条, 大津字関): 稲田上野
            # is none of 稲田上町, 稲田新町...
            marked = norm(address, aza=True)
            for n in range(min(len(rest), 12), 1, -1):
                if rest[n - 1] in "町村" or rest[:n] + "字" in marked or "大字" + rest[:n] in marked:
                    parts = [t for t in towns if t.startswith(rest[:n]) and len(t) > n]
                    if parts:
                        return set().union(*(towns[t] for t in parts)), rest[:n]
        if found is None:
            # A town written short or without its last part (美山町 for
            # 美山町西/東/南, 三右衛門新 for 三右衛門新田): the towns it begins.
            name = re.split(r"[0-9\-]", rest, 1)[0]
            if len(name) >= 2:
                near = [t for t in towns if t.startswith(name) and (len(name) >= len(t) - 2 or t.startswith(name + "町"))]
                if near:
                    codes = set().union(*(towns[t] for t in near))
                    return codes, name
        others = set().union(*(self.others.get(k, set()) for k in place.keys))
        number_next = set().union(*(self.number_next.get(k, set()) for k in place.keys))
        if found is not None:
            codes = set(towns[found])
            after = rest[len(found):]
            # 「町（番地のみ）」: the town followed by a number only. With a code
            # of one of the town's sub-areas the number may lie there.
            only = set().union(*(self.number_only.get((k[0], k[1], found), set()) for k in place.keys))
            if only and re.match(r"\d", after) and not code_hint:
                codes = only
        elif number_next and re.match(r"\d", rest):
            codes = number_next  # 「…の次に番地がくる場合」
        else:
            codes = set(others or number_next)
        town_name = found or ""
        if found is None and towns and not code_hint:
            # No town named in a municipality that has towns: which one is
            # for a person to say; the municipality's record and its towns.
            codes |= set().union(*towns.values())
        buildings = [b for k in place.keys for b in self.buildings.get(k, [])]
        # A building with floors of its own codes: the floor written, or
        # the record for the floors not listed.
        if found:
            after = re.sub(r"^[0-9\-丁目番地号の]+", "", rest[len(found):])
            for building, level, code in buildings:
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
            own = [b for b in buildings if b[2] == code_hint and b[0].startswith(found)]
            if own and len(codes) == 1 and codes <= set(towns.get(found, set())):
                codes.add(code_hint)
        # An organisation's own code, when it lies in that town.
        if code_hint in self.orgs:
            p, c, t = self.orgs[code_hint]
            if (p, c) in place.keys and strip_aza(norm(t)) == town_name:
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
        if not address.strip():
            ok = verdict in ("住所を補完", "不明な郵便番号")
            agree += ok
            continue
        codes, _ = postal.codes_of(address, given)
        if codes is None:
            # Not placed: neither agreement nor a fault; counted apart.
            unplaced += 1
            if len(shown) < args.show_wrong:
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
