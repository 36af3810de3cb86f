#!/usr/bin/env python3
"""Writes a game folder's ZAR1.DAT and ZAR2.DAT from the file layout alone,
without any of the game's code, and the values it wrote as expected.json.

The record layouts below are written out again on purpose, from the layout of
the data files: little-endian Integers (2 bytes, signed) and Longs (4 bytes,
signed), Strings as a 2-byte byte count and CP932 bytes, arrays with the first
index varying fastest. The test loads the files with the game's code and
compares every value with expected.json.

usage: independent_writer.py FOLDER [SEED]
"""
import json
import random
import struct
import sys
from pathlib import Path

I, L, S = "I", "L", "S"


def arr(*dims):
    return ("A", dims)


CHARACTER = [
    ("Id", L), ("Level", L), ("Name", S), ("MaxLevel", L), ("Race", I), ("Class", I),
    ("Sex", I), ("Alignment", I), ("Age", I), ("AgeDays", I), ("Status", I), ("GroupTag", I),
    ("PartySlot", I), ("LocFloor", I), ("LocX", I), ("LocY", I), ("Gold", L), ("Exp", L),
    ("Marks", L), ("BaseAC", L), ("AC", L), ("Rip", L), ("HP", L), ("MaxHP", L), ("Str", I),
    ("IQ", I), ("Piety", I), ("Vitality", I), ("Agility", I), ("Luck", I), ("Powers", I),
    ("Regen", I), ("Items", arr(10)), ("ItemFlags", arr(10)), ("KnownSpells", arr(2, 8, 4)),
    ("SpellPoints", arr(2, 8)), ("MaxSpellPoints", arr(2, 8)), ("EquipBitsA", L),
    ("EquipBitsB", L), ("EquipBitsC", L), ("Criticals", L),
]

ITEM = [
    ("Id", I), ("IdentifyLevel", I), ("Name", S), ("UnknownName", S), ("Kind", I), ("Stock", I),
    ("UseBreakChance", I), ("PowerBreakChance", I), ("BreaksInto", I), ("Unused10", I),
    ("Price", L), ("HitBonus", I), ("WeaponCount", I), ("WeaponSides", I), ("WeaponPlus", I),
    ("MinSwings", I), ("ACBonus", I), ("PowerKind", I), ("ItemSpell", I), ("Regen", I),
    ("Powers", I), ("Cursed", I), ("Unused23", I), ("EquipBitsA", L), ("EquipBitsB", L),
    ("EquipBitsC", L), ("SexMask", I), ("AlignMask", I), ("RaceMask", I), ("ClassMask", I),
    ("FoundCount", I),
]

MONSTER = [
    ("Id", L), ("Level", L), ("Name", S), ("UnknownName", S), ("KindBits", S),
    ("GroupCount", I), ("GroupSides", I), ("GroupPlus", I), ("HPCount", I), ("HPSides", I),
    ("HPPlus", I), ("Unused12", I), ("Unused13", I), ("State", L), ("Initiative", I),
    ("Identified", I), ("AC", I), ("Strength", I), ("Unused19", I), ("Unused20", I),
    ("Unused21", I), ("Speed", I), ("Luck", I), ("HP", I), ("MaxHits", I), ("DamageCount", I),
    ("DamageSides", I), ("DamagePlus", I), ("BreathChance", I), ("Unused30", I),
    ("ExpValue", L), ("GoldValue", L), ("DrainChance", I), ("Regen", I), ("WizardLevel", I),
    ("ClericLevel", I), ("NullifyChance", I), ("SpellChance", I), ("Unused39", I),
    ("Unused40", I), ("FleeChance", I), ("HelpChance", I), ("FearChance", I),
    ("PoisonChance", I), ("ParalyseChance", I), ("SleepChance", I), ("StoneChance", I),
    ("BeheadChance", I), ("Resist1", I), ("Resist2", I), ("Resist4", I), ("Resist8", I),
    ("Resist16", I), ("Resist64", I), ("CritResist", I), ("KillCount", I),
    ("KillsThisFight", I),
]

SPELL = [
    ("SpellId", I), ("School", I), ("SpellLevel", I), ("Slot", I), ("Name", S), ("Effect", I),
    ("Unused7", I), ("Target", I), ("Usage", I), ("AmountN", I), ("AmountS", I),
    ("AmountA", I),
]

CHEST_TRAP = [
    ("Unused1", I), ("Unused2", I), ("TrapEffect", I), ("Unused4", I), ("Unused5", S),
    ("TrapName", S),
]

# Characters a name may hold, Windows-only ones among them.
ALPHABET = ("アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
            "剣盾鎧兜魔導士僧侶戦忍者侍髙①～－ＡＢＣａｂｃ０１２ｱｲｳｴｵﾀﾞ abcXYZ019!?")


def value(rng, kind):
    if kind == I:
        return rng.choice([0, 1, -1, 32767, -32768, rng.randint(-32768, 32767)])
    if kind == L:
        return rng.choice([0, 1, -1, 2147483647, -2147483648,
                           rng.randint(-2147483648, 2147483647)])
    if kind == S:
        return "".join(rng.choice(ALPHABET) for _ in range(rng.choice([0, 1, 4, 9, 15])))
    raise ValueError(kind)


def nested(rng, dims):
    """Values of an array as nested lists in index order."""
    if len(dims) == 1:
        return [value(rng, I) for _ in range(dims[0])]
    return [nested(rng, dims[1:]) for _ in range(dims[0])]


def stored_order(values, dims):
    """The elements of nested lists in stored order: the first index fastest."""
    out = []

    def walk(rest_dims, index):
        if not rest_dims:
            v = values
            for i in index:
                v = v[i]
            out.append(v)
            return
        # the last index varies slowest: recurse over it first
        for i in range(rest_dims[-1]):
            walk(rest_dims[:-1], [i] + index)

    walk(list(dims), [])
    return out


def pack_int(v):
    return struct.pack("<h", v)


def pack_long(v):
    return struct.pack("<i", v)


# Where Python's cp932 picks another row than Windows for a kanji that CP932
# holds twice, write what Windows writes.
WINDOWS_BYTES = {"髙": b"\xfb\xfc"}


def pack_string(s):
    data = b"".join(WINDOWS_BYTES.get(c) or c.encode("cp932") for c in s)
    return struct.pack("<H", len(data)) + data


def make_record(rng, layout, blank):
    rec = {}
    for name, kind in layout:
        if isinstance(kind, tuple):
            dims = kind[1]
            rec[name] = nested(rng, dims) if not blank else nested_zero(dims)
        else:
            rec[name] = ("" if kind == S else 0) if blank else value(rng, kind)
    return rec


def nested_zero(dims):
    if len(dims) == 1:
        return [0] * dims[0]
    return [nested_zero(dims[1:]) for _ in range(dims[0])]


def pack_record(rec, layout):
    out = b""
    for name, kind in layout:
        v = rec[name]
        if isinstance(kind, tuple):
            out += b"".join(pack_int(x) for x in stored_order(v, kind[1]))
        elif kind == I:
            out += pack_int(v)
        elif kind == L:
            out += pack_long(v)
        else:
            out += pack_string(v)
    return out


def main():
    folder = Path(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
    folder.mkdir(parents=True, exist_ok=True)

    def table(layout, count):
        # Every third record is left blank, as an unused slot would be.
        return [make_record(rng, layout, blank=(i % 3 == 2)) for i in range(count)]

    expected = {
        "Roster": table(CHARACTER, 51),
        "MonsterCatalogue": table(MONSTER, 501),
        "ItemCatalogue": table(ITEM, 501),
        "SpellTable": table(SPELL, 61),
        "ChestTrapTable": table(CHEST_TRAP, 16),
        "EncounterTable": [[rng.randint(-5, 350) for _ in range(7)] for _ in range(351)],
        "MazeWalls": [[[rng.randint(0, 15) for _ in range(20)] for _ in range(20)]
                      for _ in range(12)],
        "MazeCells": [[[rng.randint(0, 15) for _ in range(20)] for _ in range(20)]
                      for _ in range(12)],
    }
    # A few values outside the cell coding, kept as they are.
    expected["MazeWalls"][3][4][5] = -32768
    expected["MazeCells"][11][19][19] = 32767

    zar1 = b"".join(pack_record(r, CHARACTER) for r in expected["Roster"])
    zar1 += b"".join(pack_record(r, MONSTER) for r in expected["MonsterCatalogue"])
    zar1 += b"".join(pack_record(r, ITEM) for r in expected["ItemCatalogue"])

    zar2 = b"".join(pack_record(r, SPELL) for r in expected["SpellTable"])
    zar2 += b"".join(pack_record(r, CHEST_TRAP) for r in expected["ChestTrapTable"])
    zar2 += b"".join(pack_int(x) for x in stored_order(expected["EncounterTable"], (351, 7)))
    for layer in ("MazeWalls", "MazeCells"):
        zar2 += b"".join(pack_int(x) for x in stored_order(expected[layer], (12, 20, 20)))

    (folder / "ZAR1.DAT").write_bytes(zar1)
    (folder / "ZAR2.DAT").write_bytes(zar2)
    (folder / "expected.json").write_text(json.dumps(expected, ensure_ascii=False),
                                          encoding="utf-8")


if __name__ == "__main__":
    main()
