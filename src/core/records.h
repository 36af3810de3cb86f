// The game's records: characters, items, monsters, spells and chest traps.
//
// Every record is a plain struct whose fields appear in the order and with the
// width they have in the data files. Integer fields are int16_t, Long fields
// int32_t, String fields std::string holding UTF-8 (CP932 on disk). Arrays inside
// a record are kept flat, in the order they are stored: the first index varies
// fastest. Small accessors give the indexed view.
//
// Each record has a `Fields(record, visitor)` function template that walks its
// fields in stored order. The binary codec, the JSON writer and the text dump of
// the world toolkit are all visitors, so the field list is written only here.
// A visitor provides:
//   Int(name, int16_t&)            one Integer
//   Long(name, int32_t&)           one Long
//   Str(name, std::string&)        one String
//   Ints(name, int16_t* data, ArrayShape shape)   an Integer array
// (with const-qualified references when the record is const).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

namespace zar {

// Shape of an array field: up to three dimensions, each with its element count.
// Elements are stored with the first index varying fastest.
struct ArrayShape {
    int rank;
    int dims[3];
    constexpr int size() const {
        int n = 1;
        for (int i = 0; i < rank; ++i) n *= dims[i];
        return n;
    }
};

// ---------------------------------------------------------------------------
// Codes stored in the records. The numbers are the stored values.

namespace race {
constexpr int16_t Human = 1;   // 人間
constexpr int16_t Elf = 2;     // エルフ
constexpr int16_t Dwarf = 4;   // ドワーフ
constexpr int16_t Gnome = 8;   // ノーム
constexpr int16_t Hobbit = 16; // ホビット
}  // namespace race

namespace cls {
constexpr int16_t Fighter = 1;     // 戦士
constexpr int16_t Wizard = 2;      // 魔導士
constexpr int16_t Cleric = 4;      // 僧侶
constexpr int16_t Thief = 8;       // 盗賊
constexpr int16_t Sage = 16;       // 賢者
constexpr int16_t Valkyrie = 128;  // ワルキュリア
constexpr int16_t Samurai = 256;   // 侍
constexpr int16_t Lord = 512;      // ロード
constexpr int16_t Ninja = 1024;    // 忍者
}  // namespace cls

namespace align {
constexpr int16_t Good = 1;     // 秩序
constexpr int16_t Neutral = 2;  // 中立
constexpr int16_t Evil = 4;     // 混沌
}  // namespace align

namespace sex {
constexpr int16_t Male = 1;    // 男
constexpr int16_t Female = 2;  // 女
}  // namespace sex

// Status bits of a character (monsters in combat use the same low bits).
namespace status {
constexpr int16_t Afraid = 1;        // 恐怖している
constexpr int16_t Asleep = 2;        // 眠っている
constexpr int16_t Poisoned = 4;      // 毒
constexpr int16_t Paralysed = 8;     // 麻痺
constexpr int16_t Stoned = 16;       // 石化
constexpr int16_t Dead = 32;         // 死んでいる
constexpr int16_t Silenced = 64;     // 沈黙
constexpr int16_t Floating = 128;    // 浮遊
constexpr int16_t Hiding = 256;      // 隠れている
constexpr int16_t Ashes = 512;       // 灰
constexpr int16_t Lost = 1024;       // 失われた
constexpr int16_t Cursed = 2048;     // 呪われている

// Dead, stoned, paralysed or ashes: cannot act, not healed by party-wide effects.
constexpr int16_t CannotAct = 568;
// CannotAct plus asleep: sorted to the back of the party.
constexpr int16_t SortedBack = 570;
// CannotAct plus afraid, asleep and lost: takes no command in combat.
constexpr int16_t NoCommand = 1595;
}  // namespace status

// State of one carried item (CharacterRecord::ItemFlags).
namespace itemflag {
constexpr int16_t EquippedMin = 1;   // 1..8 alone: equipped, as that equipment kind
constexpr int16_t EquippedMax = 8;
constexpr int16_t Worn = 15;         // any of these bits: the item is worn
constexpr int16_t Cursed = 16;
constexpr int16_t Unidentified = 32;
constexpr int16_t Unusable = 64;
}  // namespace itemflag

// Item kinds (ItemRecord::Kind); also the equipment kinds of ItemFlags 1..8.
namespace itemkind {
constexpr int16_t Weapon = 1;     // 武器
constexpr int16_t Armour = 2;     // 鎧
constexpr int16_t Shield = 3;     // 盾
constexpr int16_t Gauntlets = 4;  // 小手
constexpr int16_t Boots = 5;      // 靴
constexpr int16_t Helm = 6;       // 兜
constexpr int16_t Accessory = 7;  // アクセサリ
constexpr int16_t Other = 8;      // その他
// The maze's keys and the like: never equipped, sold or dropped, and never
// listed in the item catalogue.
constexpr int16_t Key = 128;
}  // namespace itemkind

// Resistance bits of EquipBitsA.
namespace resist {
constexpr int32_t Fear = 1;
constexpr int32_t Sleep = 2;
constexpr int32_t Poison = 4;
constexpr int32_t Paralysis = 8;
constexpr int32_t Stoning = 16;
constexpr int32_t LevelDrain = 8192;
constexpr int32_t Beheading = 16384;
}  // namespace resist

// Party-wide effect bits (GameState::PartyEffects).
namespace effect {
constexpr int32_t Identify = 1;     // 【識別】
constexpr int32_t Levitation = 4;   // 【浮遊】
constexpr int32_t ArmourBy2 = 64;   // 【保護】
constexpr int32_t ArmourBy5 = 128;  // 【保護】, wins over ArmourBy2
}  // namespace effect

// Spell schools: the first index of KnownSpells, SpellPoints, MaxSpellPoints.
namespace school {
constexpr int16_t Wizard = 0;  // 魔法使い
constexpr int16_t Cleric = 1;  // 僧侶
}  // namespace school

// Combat status bits of a monster (MonsterRecord::State).
namespace monsterstate {
constexpr int32_t Afraid = 0x01;
constexpr int32_t Asleep = 0x02;
constexpr int32_t Paralysed = 0x08;
constexpr int32_t Stoned = 0x10;
constexpr int32_t Gone = 0x20;  // dead or absent
constexpr int32_t Silenced = 0x40;
}  // namespace monsterstate

// ---------------------------------------------------------------------------
// CharacterRecord: one roster entry. 334 bytes + the length of Name on disk.

struct CharacterRecord {
    static constexpr ArrayShape kItemsShape{1, {10, 1, 1}};
    static constexpr ArrayShape kKnownSpellsShape{3, {2, 8, 4}};  // (school, level, slot)
    static constexpr ArrayShape kSpellPointsShape{2, {2, 8, 1}};  // (school, level)

    int32_t Id = 0;        // own roster index; 0 = free slot
    int32_t Level = 0;
    std::string Name;
    int32_t MaxLevel = 0;
    int16_t Race = 0;
    int16_t Class = 0;
    int16_t Sex = 0;
    int16_t Alignment = 0;
    int16_t Age = 0;
    int16_t AgeDays = 0;
    int16_t Status = 0;
    int16_t GroupTag = 0;
    int16_t PartySlot = 0;
    int16_t LocFloor = 0;  // 0 town, -1 in the party in town, 1..11 maze floor
    int16_t LocX = 0;
    int16_t LocY = 0;
    int32_t Gold = 0;
    int32_t Exp = 0;
    int32_t Marks = 0;
    int32_t BaseAC = 0;
    int32_t AC = 0;
    int32_t Rip = 0;
    int32_t HP = 0;
    int32_t MaxHP = 0;
    int16_t Str = 0;
    int16_t IQ = 0;
    int16_t Piety = 0;
    int16_t Vitality = 0;
    int16_t Agility = 0;
    int16_t Luck = 0;
    int16_t Powers = 0;
    int16_t Regen = 0;
    std::array<int16_t, 10> Items{};
    std::array<int16_t, 10> ItemFlags{};
    std::array<int16_t, 64> KnownSpells{};      // flat, see KnownSpellIndex
    std::array<int16_t, 16> SpellPoints{};      // flat, see SpellPointIndex
    std::array<int16_t, 16> MaxSpellPoints{};   // flat, see SpellPointIndex
    int32_t EquipBitsA = 0;
    int32_t EquipBitsB = 0;
    int32_t EquipBitsC = 0;
    int32_t Criticals = 0;

    // Position of (school 0..1, level 0..7, slot 0..3) in KnownSpells.
    static constexpr int KnownSpellIndex(int school, int level, int slot) {
        return school + 2 * level + 16 * slot;
    }
    // Position of (school 0..1, level 0..7) in SpellPoints and MaxSpellPoints.
    static constexpr int SpellPointIndex(int school, int level) { return school + 2 * level; }

    // Checked views: out-of-range indices read 0 and write nowhere.
    int16_t KnownSpell(int school, int level, int slot) const;
    int16_t SpellPointsAt(int school, int level) const;
    int16_t MaxSpellPointsAt(int school, int level) const;
    int16_t* KnownSpellRef(int school, int level, int slot);
    int16_t* SpellPointsRef(int school, int level);
    int16_t* MaxSpellPointsRef(int school, int level);

    bool operator==(const CharacterRecord&) const = default;
};

template <class Self, class V>
void Fields(Self& r, V&& v)
    requires std::is_same_v<std::remove_const_t<Self>, CharacterRecord>
{
    v.Long("Id", r.Id);
    v.Long("Level", r.Level);
    v.Str("Name", r.Name);
    v.Long("MaxLevel", r.MaxLevel);
    v.Int("Race", r.Race);
    v.Int("Class", r.Class);
    v.Int("Sex", r.Sex);
    v.Int("Alignment", r.Alignment);
    v.Int("Age", r.Age);
    v.Int("AgeDays", r.AgeDays);
    v.Int("Status", r.Status);
    v.Int("GroupTag", r.GroupTag);
    v.Int("PartySlot", r.PartySlot);
    v.Int("LocFloor", r.LocFloor);
    v.Int("LocX", r.LocX);
    v.Int("LocY", r.LocY);
    v.Long("Gold", r.Gold);
    v.Long("Exp", r.Exp);
    v.Long("Marks", r.Marks);
    v.Long("BaseAC", r.BaseAC);
    v.Long("AC", r.AC);
    v.Long("Rip", r.Rip);
    v.Long("HP", r.HP);
    v.Long("MaxHP", r.MaxHP);
    v.Int("Str", r.Str);
    v.Int("IQ", r.IQ);
    v.Int("Piety", r.Piety);
    v.Int("Vitality", r.Vitality);
    v.Int("Agility", r.Agility);
    v.Int("Luck", r.Luck);
    v.Int("Powers", r.Powers);
    v.Int("Regen", r.Regen);
    v.Ints("Items", r.Items.data(), CharacterRecord::kItemsShape);
    v.Ints("ItemFlags", r.ItemFlags.data(), CharacterRecord::kItemsShape);
    v.Ints("KnownSpells", r.KnownSpells.data(), CharacterRecord::kKnownSpellsShape);
    v.Ints("SpellPoints", r.SpellPoints.data(), CharacterRecord::kSpellPointsShape);
    v.Ints("MaxSpellPoints", r.MaxSpellPoints.data(), CharacterRecord::kSpellPointsShape);
    v.Long("EquipBitsA", r.EquipBitsA);
    v.Long("EquipBitsB", r.EquipBitsB);
    v.Long("EquipBitsC", r.EquipBitsC);
    v.Long("Criticals", r.Criticals);
}

// ---------------------------------------------------------------------------
// ItemRecord: one catalogue item. 70 bytes + the lengths of its two names.

struct ItemRecord {
    int16_t Id = 0;
    int16_t IdentifyLevel = 0;  // also the item's treasure level
    std::string Name;
    std::string UnknownName;
    int16_t Kind = 0;
    int16_t Stock = 0;
    int16_t UseBreakChance = 0;
    int16_t PowerBreakChance = 0;
    int16_t BreaksInto = 0;
    int16_t Unused10 = 0;  // not read by any rule
    int32_t Price = 0;
    int16_t HitBonus = 0;
    int16_t WeaponCount = 0;
    int16_t WeaponSides = 0;
    int16_t WeaponPlus = 0;
    int16_t MinSwings = 0;
    int16_t ACBonus = 0;
    int16_t PowerKind = 0;
    int16_t ItemSpell = 0;
    int16_t Regen = 0;
    int16_t Powers = 0;
    int16_t Cursed = 0;
    int16_t Unused23 = 0;  // not read by any rule
    int32_t EquipBitsA = 0;
    int32_t EquipBitsB = 0;
    int32_t EquipBitsC = 0;
    int16_t SexMask = 0;
    int16_t AlignMask = 0;
    int16_t RaceMask = 0;
    int16_t ClassMask = 0;
    int16_t FoundCount = 0;

    bool operator==(const ItemRecord&) const = default;
};

template <class Self, class V>
void Fields(Self& r, V&& v)
    requires std::is_same_v<std::remove_const_t<Self>, ItemRecord>
{
    v.Int("Id", r.Id);
    v.Int("IdentifyLevel", r.IdentifyLevel);
    v.Str("Name", r.Name);
    v.Str("UnknownName", r.UnknownName);
    v.Int("Kind", r.Kind);
    v.Int("Stock", r.Stock);
    v.Int("UseBreakChance", r.UseBreakChance);
    v.Int("PowerBreakChance", r.PowerBreakChance);
    v.Int("BreaksInto", r.BreaksInto);
    v.Int("Unused10", r.Unused10);
    v.Long("Price", r.Price);
    v.Int("HitBonus", r.HitBonus);
    v.Int("WeaponCount", r.WeaponCount);
    v.Int("WeaponSides", r.WeaponSides);
    v.Int("WeaponPlus", r.WeaponPlus);
    v.Int("MinSwings", r.MinSwings);
    v.Int("ACBonus", r.ACBonus);
    v.Int("PowerKind", r.PowerKind);
    v.Int("ItemSpell", r.ItemSpell);
    v.Int("Regen", r.Regen);
    v.Int("Powers", r.Powers);
    v.Int("Cursed", r.Cursed);
    v.Int("Unused23", r.Unused23);
    v.Long("EquipBitsA", r.EquipBitsA);
    v.Long("EquipBitsB", r.EquipBitsB);
    v.Long("EquipBitsC", r.EquipBitsC);
    v.Int("SexMask", r.SexMask);
    v.Int("AlignMask", r.AlignMask);
    v.Int("RaceMask", r.RaceMask);
    v.Int("ClassMask", r.ClassMask);
    v.Int("FoundCount", r.FoundCount);
}

// ---------------------------------------------------------------------------
// MonsterRecord: one catalogue monster, also the combat copy of one monster.
// 124 bytes + the lengths of its three Strings.

struct MonsterRecord {
    int32_t Id = 0;  // 0 = no monster here
    int32_t Level = 0;
    std::string Name;
    std::string UnknownName;
    std::string KindBits;  // decimal text of a bit mask of monster kinds
    int16_t GroupCount = 0;
    int16_t GroupSides = 0;
    int16_t GroupPlus = 0;
    int16_t HPCount = 0;
    int16_t HPSides = 0;
    int16_t HPPlus = 0;
    int16_t Unused12 = 0;
    int16_t Unused13 = 0;
    int32_t State = 0;
    int16_t Initiative = 0;
    int16_t Identified = 0;
    int16_t AC = 0;
    int16_t Strength = 0;
    int16_t Unused19 = 0;
    int16_t Unused20 = 0;
    int16_t Unused21 = 0;
    int16_t Speed = 0;
    int16_t Luck = 0;
    int16_t HP = 0;
    int16_t MaxHits = 0;
    int16_t DamageCount = 0;
    int16_t DamageSides = 0;
    int16_t DamagePlus = 0;
    int16_t BreathChance = 0;
    int16_t Unused30 = 0;
    int32_t ExpValue = 0;
    int32_t GoldValue = 0;
    int16_t DrainChance = 0;
    int16_t Regen = 0;
    int16_t WizardLevel = 0;
    int16_t ClericLevel = 0;
    int16_t NullifyChance = 0;
    int16_t SpellChance = 0;
    int16_t Unused39 = 0;
    int16_t Unused40 = 0;
    int16_t FleeChance = 0;
    int16_t HelpChance = 0;
    int16_t FearChance = 0;
    int16_t PoisonChance = 0;
    int16_t ParalyseChance = 0;
    int16_t SleepChance = 0;
    int16_t StoneChance = 0;
    int16_t BeheadChance = 0;
    int16_t Resist1 = 0;
    int16_t Resist2 = 0;
    int16_t Resist4 = 0;
    int16_t Resist8 = 0;
    int16_t Resist16 = 0;
    int16_t Resist64 = 0;
    int16_t CritResist = 0;
    int16_t KillCount = 0;
    int16_t KillsThisFight = 0;

    bool operator==(const MonsterRecord&) const = default;
};

template <class Self, class V>
void Fields(Self& r, V&& v)
    requires std::is_same_v<std::remove_const_t<Self>, MonsterRecord>
{
    v.Long("Id", r.Id);
    v.Long("Level", r.Level);
    v.Str("Name", r.Name);
    v.Str("UnknownName", r.UnknownName);
    v.Str("KindBits", r.KindBits);
    v.Int("GroupCount", r.GroupCount);
    v.Int("GroupSides", r.GroupSides);
    v.Int("GroupPlus", r.GroupPlus);
    v.Int("HPCount", r.HPCount);
    v.Int("HPSides", r.HPSides);
    v.Int("HPPlus", r.HPPlus);
    v.Int("Unused12", r.Unused12);
    v.Int("Unused13", r.Unused13);
    v.Long("State", r.State);
    v.Int("Initiative", r.Initiative);
    v.Int("Identified", r.Identified);
    v.Int("AC", r.AC);
    v.Int("Strength", r.Strength);
    v.Int("Unused19", r.Unused19);
    v.Int("Unused20", r.Unused20);
    v.Int("Unused21", r.Unused21);
    v.Int("Speed", r.Speed);
    v.Int("Luck", r.Luck);
    v.Int("HP", r.HP);
    v.Int("MaxHits", r.MaxHits);
    v.Int("DamageCount", r.DamageCount);
    v.Int("DamageSides", r.DamageSides);
    v.Int("DamagePlus", r.DamagePlus);
    v.Int("BreathChance", r.BreathChance);
    v.Int("Unused30", r.Unused30);
    v.Long("ExpValue", r.ExpValue);
    v.Long("GoldValue", r.GoldValue);
    v.Int("DrainChance", r.DrainChance);
    v.Int("Regen", r.Regen);
    v.Int("WizardLevel", r.WizardLevel);
    v.Int("ClericLevel", r.ClericLevel);
    v.Int("NullifyChance", r.NullifyChance);
    v.Int("SpellChance", r.SpellChance);
    v.Int("Unused39", r.Unused39);
    v.Int("Unused40", r.Unused40);
    v.Int("FleeChance", r.FleeChance);
    v.Int("HelpChance", r.HelpChance);
    v.Int("FearChance", r.FearChance);
    v.Int("PoisonChance", r.PoisonChance);
    v.Int("ParalyseChance", r.ParalyseChance);
    v.Int("SleepChance", r.SleepChance);
    v.Int("StoneChance", r.StoneChance);
    v.Int("BeheadChance", r.BeheadChance);
    v.Int("Resist1", r.Resist1);
    v.Int("Resist2", r.Resist2);
    v.Int("Resist4", r.Resist4);
    v.Int("Resist8", r.Resist8);
    v.Int("Resist16", r.Resist16);
    v.Int("Resist64", r.Resist64);
    v.Int("CritResist", r.CritResist);
    v.Int("KillCount", r.KillCount);
    v.Int("KillsThisFight", r.KillsThisFight);
}

// ---------------------------------------------------------------------------
// SpellRecord: one spell. 24 bytes + the length of Name.

struct SpellRecord {
    int16_t SpellId = 0;
    int16_t School = 0;      // 0 wizard, 1 cleric
    int16_t SpellLevel = 0;
    int16_t Slot = 0;        // 0..3
    std::string Name;        // the word typed to cast it
    int16_t Effect = 0;
    int16_t Unused7 = 0;     // not read by any rule
    int16_t Target = 0;      // 1 first of a group, 2 a group, 3 all groups, 4 one member
    int16_t Usage = 0;       // bit 1 combat, bit 2 camp, bit 4 monsters
    int16_t AmountN = 0;
    int16_t AmountS = 0;
    int16_t AmountA = 0;

    bool operator==(const SpellRecord&) const = default;
};

namespace spellusage {
constexpr int16_t Combat = 1;
constexpr int16_t Camp = 2;
constexpr int16_t Monsters = 4;
}  // namespace spellusage

template <class Self, class V>
void Fields(Self& r, V&& v)
    requires std::is_same_v<std::remove_const_t<Self>, SpellRecord>
{
    v.Int("SpellId", r.SpellId);
    v.Int("School", r.School);
    v.Int("SpellLevel", r.SpellLevel);
    v.Int("Slot", r.Slot);
    v.Str("Name", r.Name);
    v.Int("Effect", r.Effect);
    v.Int("Unused7", r.Unused7);
    v.Int("Target", r.Target);
    v.Int("Usage", r.Usage);
    v.Int("AmountN", r.AmountN);
    v.Int("AmountS", r.AmountS);
    v.Int("AmountA", r.AmountA);
}

// ---------------------------------------------------------------------------
// ChestTrapRecord: one chest trap kind. 12 bytes + the lengths of its Strings.

struct ChestTrapRecord {
    int16_t Unused1 = 0;
    int16_t Unused2 = 0;
    int16_t TrapEffect = 0;  // 1..15, see the chest traps
    int16_t Unused4 = 0;
    std::string Unused5;
    std::string TrapName;    // shown by inspection, typed to disarm

    bool operator==(const ChestTrapRecord&) const = default;
};

template <class Self, class V>
void Fields(Self& r, V&& v)
    requires std::is_same_v<std::remove_const_t<Self>, ChestTrapRecord>
{
    v.Int("Unused1", r.Unused1);
    v.Int("Unused2", r.Unused2);
    v.Int("TrapEffect", r.TrapEffect);
    v.Int("Unused4", r.Unused4);
    v.Str("Unused5", r.Unused5);
    v.Str("TrapName", r.TrapName);
}

}  // namespace zar
