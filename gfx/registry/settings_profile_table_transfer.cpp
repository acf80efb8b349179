/*
 * Moves a settings profile table through one field list that serves reading, writing and remapping
 * alike. Each pass first copies the profiles and pair names into plain vectors and runs those
 * through the transfer, while the overrides and the table's integers are transferred in place. A
 * reading pass then rebuilds the table's arrays from the vectors, a remapping pass carries back
 * only the object ids, and in other passes the copies are dropped. The order of the field calls is
 * the stored format.
 */
#include "gfx/registry/settings_profile_table_transfer.h"

#include <cstring>
#include <string>
#include <vector>

#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

std::string Text(const ShortString& s) { return {ShortString_CStr(s), ShortString_Size(s)}; }

// A profile as it is stored: its values are the entry's own fields, read
// and written in place; its name and pairs are held apart (the entry's
// owning members are never made in `values`).
struct StoredProfile {
    std::string name;
    std::vector<NamedPair> pairs;
    SettingsProfileEntry values;
};

// The byte copy also brings along the entry's name and pair array members, which still belong to
// the table. Nothing may use or free them through `values`; `name` and `pairs` hold the real
// copies.
StoredProfile StoredOf(const SettingsProfileEntry& e) {
    StoredProfile p{Text(e.name), std::vector<NamedPair>(e.namedPairs.begin(), e.namedPairs.end()), {}};
    std::memcpy(static_cast<void*>(&p.values), &e, sizeof e);
    return p;
}

template <class T>
void Profile_Transfer(StoredProfile& p, T& t) {
    SettingsProfileEntry& e = p.values;
    String_Field(t, "name", p.name);
    t.Field("I1", e.I1);
    t.Field("I2", e.I2);
    t.Field("I3", e.I3);
    t.Field("I4", e.I4);
    t.Field("I5", e.I5);
    t.Field("F1", e.F1);
    t.Field("F2", e.F2);
    t.Field("F3", e.F3);
    t.Field("V1", e.V1);
    t.Field("I6", e.I6);
    t.Field("I7", e.I7);
    RecordArray_Field(t, "namedPairs", "NamedPair", p.pairs, [](NamedPair& pair, auto& r) {
        r.Field("first", pair.first);
        r.Field("second", pair.second);
    }, sizeof(NamedPair));
    t.Field("I8", e.I8);
    t.Field("I9", e.I9);
    t.Field("I10", e.I10);
    t.Field("I11", e.I11);
    t.Bool("B1", e.B1);
    t.Bool("B2", e.B2);
    t.Bool("B3", e.B3);
    t.Bool("B4", e.B4);
    t.Bool("B5", e.B5);
    // Alignment follows a run of flags before the next wider value. It is part of the format, so a
    // flag added to a run belongs before this call.
    t.Align();
    t.Field("F4", e.F4);
    t.Field("I12", e.I12);
    t.Bool("B6", e.B6);
    t.Align();
    t.Field("F5", e.F5);
    t.Field("I13", e.I13);
    t.Bool("B7", e.B7);
    t.Bool("B8", e.B8);
    t.Align();
    t.Field("F6", e.F6);
    t.Field("I14", e.I14);
    t.Field("I15", e.I15);
    t.Field("I16", e.I16);
    t.Field("I17", e.I17);
    t.Field("I18", e.I18);
    t.Bool("B9", e.B9);
    t.Align();
    t.Field("F7", e.F7);
    t.Field("I19", e.I19);
    t.Field("F8", e.F8);
    t.Field("F9", e.F9);
    t.Field("F10", e.F10);
    t.Field("F11", e.F11);
    t.Field("F12", e.F12);
    t.Field("F13", e.F13);
    t.Field("F14", e.F14);
    t.Field("I20", e.I20);
    // Tagged as an object reference instead of a plain integer, since this is the one profile
    // value a Remap pass takes back to the table.
    t.template FieldOf<ValueKind::ObjectRef>("overrideObject", e.overrideObjectId);
}

// The table's profiles and pair names become the stored ones; each profile
// holds one pair per name, missing ones {0, 0}.
void ReplaceProfiles(SettingsProfileTable& c, const std::vector<StoredProfile>& stored,
                     const std::vector<std::string>& keys) {
    OwningArray_Destroy(c.pairKeys);
    LabeledArray_Init(c.pairKeys, kSettingsProfileLabel);
    OwningArray_Destroy(c.profiles);
    LabeledArray_Init(c.profiles, kSettingsProfileLabel);
    // Names go in before profiles, so each new profile already has its pairs when the stored
    // values are copied. In the other order the pair loop below would find none to fill.
    for (const std::string& key : keys) SettingsProfileTable_AddPairKey(&c, key.c_str());
    for (const StoredProfile& p : stored) {
        SettingsProfileEntry* e = SettingsProfileTable_AddProfile(&c, "");
        // The entry's own name and pair array are set aside and put back around the byte copy.
        // Those members in p.values are not the entry's and may refer to the arrays destroyed
        // above.
        const ShortString name = e->name;
        const LabeledArray<NamedPair> pairs = e->namedPairs;
        std::memcpy(static_cast<void*>(e), &p.values, sizeof *e);
        e->name = name;
        e->namedPairs = pairs;
        ShortString_Assign(e->name, p.name.data(), p.name.size());
        // The shorter side decides: with two names and one stored pair the second stays as
        // AddProfile made it; with one name and three stored pairs the last two are dropped.
        for (size_t k = 0; k < pairs.count && k < p.pairs.size(); ++k) e->namedPairs.data[k] = p.pairs[k];
    }
    // Checked against the rebuilt count: with two profiles 1 stays and 2 becomes 0. An empty table
    // also gets 0.
    if (c.currentIndex < 0 || static_cast<uint64_t>(c.currentIndex) >= c.profiles.count) c.currentIndex = 0;
}

}  // namespace

template <class T>
void SettingsProfileTable_Transfer(SettingsProfileTable& c, T& t) {
    t.Version(kSettingsProfileTableVersion);
    std::vector<StoredProfile> profiles;
    for (const SettingsProfileEntry& e : c.profiles) profiles.push_back(StoredOf(e));
    RecordArray_Field(t, "profiles", "SettingsProfileEntry", profiles,
                      [](StoredProfile& p, auto& r) { Profile_Transfer(p, r); });
    std::vector<std::string> keys;
    for (const ShortString& key : c.pairKeys) keys.push_back(Text(key));
    RecordArray_Field(t, "pairKeys", "PairKey", keys, [](std::string& key, auto& r) { String_Field(r, "name", key); });
    RecordArray_Field(t, "overrides", "SettingsProfileOverrides", c.overrides, [](SettingsProfileOverrides& o, auto& r) {
        r.Field("mask", o.mask);
        r.Align();
        r.Field("c", o.c);
        r.Field("a", o.a);
        r.Field("d", o.d);
        r.Field("e", o.e);
        r.Field("b", o.b);
        r.Field("f", o.f);
        r.Field("g", o.g);
        r.Field("h", o.h);
    });
    t.Field("tableInt", c.tableInt);
    t.Field("currentIndex", c.currentIndex);
    t.Field("derivedInt", c.derivedInt);
    // Rebuilding waits until here because the pair names follow the profiles in the stored order
    // and both are needed together.
    if constexpr (T::kReads) {
        ReplaceProfiles(c, profiles, keys);
    } else if constexpr (T::kBackEnd == TransferBackEnd::Remap) {
        // Remapping adds and removes no profiles, so position i means the same profile in the
        // copies and in the table.
        for (size_t i = 0; i < profiles.size(); ++i) c.profiles.data[i].overrideObjectId = profiles[i].values.overrideObjectId;
    }
}

ORRERY_INSTANTIATE_TRANSFER(SettingsProfileTable, SettingsProfileTable_Transfer);

}  // namespace orrery
