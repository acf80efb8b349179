// What a lower module needs from a higher one is one hooks struct per
// boundary, kept in a HookSlot that the higher module's install step fills
// exactly once. Every slot joins one registry when the program loads, so a
// start-up test can walk them all: after start-up every field is set unless
// it is the host's, after shutdown every field is clear.
//
// Each field says in its declaration which of three kinds it is:
//   ORRERY_HOOK_FIELD         implemented in the library, installed at start-up
//                             by the module that implements it;
//   ORRERY_STANDIN_HOOK_FIELD the other side of a stand-in the shipped library
//                             starts with, installed by that stand-in and
//                             replaced by a host's own through the configuration;
//   ORRERY_HOST_HOOK_FIELD    the host's alone, with one line saying what a host
//                             gives and what the library does without it.
// Every field of the struct is declared, and once: the build checks the
// declaration against the struct, so no field exists that the registry does
// not know. Installing without a field of the first two kinds stops the process.
//
//   struct ThingHooks { void (*draw)(Thing*); int (*count)(); };       // the header
//   extern HookSlot<ThingHooks> g_thingHooks;
//   void Thing_InstallHooks(const ThingHooks& hooks);
//   void Thing_UninstallHooks();
//
//   ORRERY_HOOK_SLOT(ThingHooks, g_thingHooks, Thing,                  // one source file
//                    ORRERY_HOOK_FIELD(ThingHooks, draw),
//                    ORRERY_HOST_HOOK_FIELD(ThingHooks, count, "the host's thing count; without it none"))
//
//   Thing_InstallHooks(hooks);                       // the owner's install step
//   g_thingHooks->draw(thing);                       // a required hook: called directly
//   int n = g_thingHooks.Call(&ThingHooks::count);   // a host's: zero when absent
//   ScopedHooks swap(g_thingHooks, testHooks);       // a test's replacement, restored after
//   swap.Edit().count = &Three;                      // or one field of it
//
// Install and uninstall run on the main thread at start-up and shutdown,
// before and after any worker reads a hook.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>

namespace orrery {

struct HookField {
    const char* name;
    size_t offset;
    size_t size;
    bool optional;          // installing without it is allowed
    const char* hostNote;   // a host-side field: what a host gives, what the library does without it
    bool standIn;           // the other side of a stand-in, which a host may replace
    size_t elements;        // 1, or the element count of an array of hooks
};

#define ORRERY_HOOK_FIELD_ENTRY_(Hooks, field, optional, note, standIn)                                      \
    ::orrery::HookField {                                                                                   \
        #field, offsetof(Hooks, field), sizeof(Hooks::field), optional, note, standIn,                      \
            sizeof(Hooks::field) / sizeof(std::remove_all_extents_t<decltype(Hooks::field)>)                \
    }
#define ORRERY_HOOK_FIELD(Hooks, field) ORRERY_HOOK_FIELD_ENTRY_(Hooks, field, false, nullptr, false)
#define ORRERY_STANDIN_HOOK_FIELD(Hooks, field) ORRERY_HOOK_FIELD_ENTRY_(Hooks, field, false, nullptr, true)
#define ORRERY_HOST_HOOK_FIELD(Hooks, field, note) ORRERY_HOOK_FIELD_ENTRY_(Hooks, field, true, note, false)

namespace hook_fields_detail {

// Converts to any field's type; how many of them brace-initialise a hooks
// struct is how many fields it has, an array counting its elements. Only
// ever named in unevaluated checks.
struct AnyField {
    template <class T>
    operator T() const noexcept;
};

template <class Hooks, class... Taken>
constexpr size_t FieldCount() {
    if constexpr (requires { Hooks{Taken{}..., AnyField{}}; })
        return FieldCount<Hooks, Taken..., AnyField>();
    else
        return sizeof...(Taken);
}

// Not constexpr: reaching one while checking a declaration fails the build,
// naming the fault. A field of the struct that the declaration lacks is to
// be declared with its kind: ORRERY_HOOK_FIELD, ORRERY_STANDIN_HOOK_FIELD or
// ORRERY_HOST_HOOK_FIELD.
void EveryFieldOfAHooksStructIsDeclaredWithItsKind();
void HookFieldDeclaredTwice();

}  // namespace hook_fields_detail

// A hooks struct's field declarations, checked against the struct when the
// program is built: a field the struct has and the declaration lacks (so
// one with no kind), or a field declared twice, fails the build.
template <class Hooks>
class HookFieldList {
public:
    // Only ever evaluated while the program is built: a list is a constexpr
    // variable (ORRERY_HOOK_SLOT makes one), and a conversion left to run
    // time fails the link on the two functions above, which are never defined.
    template <size_t N>
    constexpr HookFieldList(const HookField (&fields)[N]) : fields_(fields) {
        static_assert(std::is_aggregate_v<Hooks>, "a hooks struct is a plain aggregate of its hooks");
        size_t declared = 0;
        for (size_t i = 0; i < N; ++i) {
            declared += fields[i].elements;
            for (size_t j = i + 1; j < N; ++j)
                if (fields[i].offset == fields[j].offset) hook_fields_detail::HookFieldDeclaredTwice();
        }
        if (declared != hook_fields_detail::FieldCount<Hooks>())
            hook_fields_detail::EveryFieldOfAHooksStructIsDeclaredWithItsKind();
    }
    std::span<const HookField> Fields() const { return fields_; }

private:
    std::span<const HookField> fields_;
};

// Defines a boundary's slot and its Prefix_InstallHooks / Prefix_UninstallHooks
// (declared beside the struct), from the fields' entries.
#define ORRERY_HOOK_SLOT(Hooks, slot, Prefix, ...)                                      \
    constexpr ::orrery::HookField k##Hooks##Fields[] = {__VA_ARGS__};                   \
    constexpr ::orrery::HookFieldList<Hooks> k##Hooks##FieldList{k##Hooks##Fields};     \
    ::orrery::HookSlot<Hooks> slot{#Hooks, k##Hooks##FieldList};                        \
    void Prefix##_InstallHooks(const Hooks& hooks) { slot.Install(hooks); } \
    void Prefix##_UninstallHooks() { slot.Uninstall(); }

enum class HostHookResult { kSet, kUnknownBoundary, kUnknownField, kNotReplaceable };

// One boundary as the registry sees it: its name, its fields and the bytes
// of the hooks it holds now.
class HookBoundary {
public:
    HookBoundary(const HookBoundary&) = delete;
    HookBoundary& operator=(const HookBoundary&) = delete;

    const char* Name() const { return name_; }
    std::span<const HookField> Fields() const { return fields_; }
    bool Installed() const { return installed_; }
    // True when the field holds a non-null value.
    bool FieldSet(const HookField& field) const;
    // The first required field that is not set, or null.
    const HookField* FirstMissing() const;
    // The first field of any kind that is set, or null.
    const HookField* FirstSet() const;
    const HookBoundary* Next() const { return next_; }

protected:
    HookBoundary(const char* name, std::span<const HookField> fields, void* storage);
    // Stops the process when the boundary is installed twice or a required
    // field is missing: either means start-up is wired wrongly.
    void CheckInstall() const;

    friend HostHookResult HookRegistry_SetHostField(const char*, const char*, const void*);
    const char* name_;
    std::span<const HookField> fields_;
    void* storage_;
    bool installed_ = false;
    HookBoundary* next_ = nullptr;
};

// The registered boundaries, most recently loaded first.
const HookBoundary* HookRegistry_First();
const HookBoundary* HookRegistry_Find(const char* name);

// A host's hook in place of a stand-in's, or where the library has none:
// the named field of the named boundary takes the pointer-sized value.
// Fields the library implements itself are not a host's to replace.
HostHookResult HookRegistry_SetHostField(const char* boundary, const char* field, const void* value);

template <class Hooks>
class HookSlot : public HookBoundary {
public:
    HookSlot(const char* name, HookFieldList<Hooks> fields) : HookBoundary(name, fields.Fields(), &hooks_) {}

    const Hooks& Get() const { return hooks_; }
    const Hooks* operator->() const { return &hooks_; }

    void Install(const Hooks& hooks) {
        CheckInstallOnce();
        hooks_ = hooks;
        CheckInstall();
        installed_ = true;
    }
    void Uninstall() {
        hooks_ = Hooks{};
        installed_ = false;
    }

    // Calls an optional hook: its result, or the result type's zero when the
    // hook is not set.
    template <class Result, class... Params, class... Args>
    Result Call(Result (*Hooks::*field)(Params...), Args&&... args) const {
        Result (*hook)(Params...) = hooks_.*field;
        if (hook == nullptr) return Result();
        return hook(static_cast<Args&&>(args)...);
    }

private:
    template <class>
    friend class ScopedHooks;
    void CheckInstallOnce() const;

    Hooks hooks_{};
};

void HookBoundary_ReportTwice(const char* name);

template <class Hooks>
void HookSlot<Hooks>::CheckInstallOnce() const {
    if (installed_) HookBoundary_ReportTwice(name_);
}

// A test's hooks in place of the installed ones for its scope; the previous
// hooks, and whether they counted as installed, come back afterwards.
template <class Hooks>
class ScopedHooks {
public:
    ScopedHooks(HookSlot<Hooks>& slot, const Hooks& replacement)
        : slot_(slot), saved_(slot.hooks_), savedInstalled_(slot.installed_) {
        slot_.hooks_ = replacement;
    }
    // Starts from the hooks in place; the test edits single fields.
    explicit ScopedHooks(HookSlot<Hooks>& slot) : ScopedHooks(slot, slot.hooks_) {}
    // The hooks in force during the scope.
    Hooks& Edit() { return slot_.hooks_; }
    ~ScopedHooks() {
        slot_.hooks_ = saved_;
        slot_.installed_ = savedInstalled_;
    }
    ScopedHooks(const ScopedHooks&) = delete;
    ScopedHooks& operator=(const ScopedHooks&) = delete;

private:
    HookSlot<Hooks>& slot_;
    Hooks saved_;
    bool savedInstalled_;
};

}  // namespace orrery
