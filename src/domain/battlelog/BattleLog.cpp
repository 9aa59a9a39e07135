#include "domain/battlelog/BattleLog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

#include "domain/ally/BuddyCreature.h"
#include "domain/ally/SpiritCreature.h"
#include "domain/battlelog/BattleLogTokens.h"
#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/IEnemyAction.h"
#include "domain/creature/Player.h"
#include "domain/relic/Relics.h"
#include "platform/base/PerThread.h"
#include "text/language/ExtensionLocalization.h"
#include "text/language/LocalizationManager.h"

namespace cb::domain {

namespace {

int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The HP a hit left its target with, as the log shows it: a whole number, never below 0.
// Rounded half away from zero as llround does, without its call for the usual HP: a float below
// 2^52 plus one half is exact in a double, so truncating the sum rounds it. Not above 0 (NaN too)
// is 0, as llround's answer there (at most 0, or the lowest integer) clamps to.
[[gnu::always_inline]] inline int64_t HpLeftOf(const Creature& target) {
    const float hp = target.CurrentHp();
    if (!(hp > 0.0f)) return 0;
    if (hp < 0x1p52f) [[likely]]
        return static_cast<int64_t>(static_cast<double>(hp) + 0.5);
    return std::max<int64_t>(0, std::llround(hp));
}

// A text that formats to something whatever its arguments: it has a character outside its
// placeholders (a literal brace, a particle marker and a format error all leave one).
bool HasLiteralText(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') return true;
        if (i + 1 < text.size() && text[i + 1] == '{') return true;
        const size_t close = text.find('}', i + 1);
        if (close == std::string_view::npos) return true;
        i = close;
    }
    return false;
}

// The slot of an address in a table of 64 (Fibonacci hashing): objects laid out at a regular
// stride, such as the cards of one deck, spread over the slots instead of sharing a few.
constexpr size_t kAddressSlots = 64;
size_t AddressSlot(const void* address) {
    return static_cast<size_t>((static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address)) * 0x9E3779B97F4A7C15ull) >> 58);
}

// The digits of 0 to 999, three a number with leading zeros: the usual amounts of a line
// (damage, shield, heal, a count of targets) are read from here instead of written out and stored.
constexpr int64_t kSmallNumbers = 1000;
constexpr std::array<char, 3 * kSmallNumbers> kSmallDigits = [] {
    std::array<char, 3 * kSmallNumbers> digits{};
    for (int64_t n = 0; n < kSmallNumbers; ++n) {
        digits[static_cast<size_t>(3 * n)] = static_cast<char>('0' + n / 100);
        digits[static_cast<size_t>(3 * n + 1)] = static_cast<char>('0' + n / 10 % 10);
        digits[static_cast<size_t>(3 * n + 2)] = static_cast<char>('0' + n % 10);
    }
    return digits;
}();
std::string_view SmallNumberText(int64_t value) {
    const size_t length = value < 10 ? 1 : value < 100 ? 2 : 3;
    return {kSmallDigits.data() + 3 * static_cast<size_t>(value) + 3 - length, length};
}

// A card's token given to a slot's first making (StableSlots::TakeOne), made only if the slot is
// made now: a slot handed out again is written over instead.
struct CardTokenWhenMade {
    const Card* Source;
    operator BattleLogToken() const { return BattleLogTokens::ForCard(*Source); }
};

// The token is what BattleLogToken::AssignEnemyAction makes of the move.
bool NamesEnemyAction(const BattleLogToken& token, const core::IconSpritePtr& icon, std::string_view title,
                      std::string_view description) {
    return token.Kind == BattleLogTokenKind::EnemyAction && token.ActionIcon == icon && token.ActionTitle == title &&
           token.ActionDesc == description && token.Code.empty() && token.SourceCard == nullptr;
}

// The texts of the log's own lines, by LogKey.
constexpr std::string_view kLogKeys[] = {
    "Code.BattleLog.Someone",
    "Code.BattleLog.Player",
    "Code.BattleLog.Buddy",
    "Code.BattleLog.Spirit",
    "Code.BattleLog.EnemyAction",
    "Code.BattleLog.CardUsed",
    "Code.BattleLog.EnemyActionDamage1",
    "Code.BattleLog.CardUsedDamage1",
    "Code.BattleLog.EnemyActionDamage2",
    "Code.BattleLog.CardUsedDamage2",
    "Code.BattleLog.EnemyActionDamageMany",
    "Code.BattleLog.CardUsedDamageMany",
    "Code.BattleLog.DamageTaken",
    "Code.BattleLog.ActionSkippedBy",
    "Code.BattleLog.ActionSkipped",
    "Code.BattleLog.BuffApplied",
    "Code.BattleLog.BuffAppliedOnce",
    "Code.BattleLog.BuffBlocked",
    "Code.BattleLog.BuffEnded",
    "Code.BattleLog.ShieldGained",
    "Code.BattleLog.Healed",
    "Code.BattleLog.Death",
    "Code.BattleLog.Revive",
    "Code.BattleLog.RelicTriggered",
    "Code.BattleLog.CardDiscardedTurnEnd",
    "Code.BattleLog.CardDiscarded",
    "Code.BattleLog.HandSelectStart",
    "Code.BattleLog.HandCardPicked",
};

// A list's storage left by the log that ended last on this thread, for the next log: a usual
// battle's lists are large enough to take the heap's slow path when asked for.
template <class V>
struct SpareList {
    std::vector<V> List;
};
template <class V>
void TakeSpare(std::vector<V>& list, size_t capacity) {
    if (auto* spare = detail::PerThread<SpareList<V>>::Get(); spare && spare->List.capacity() >= capacity) {
        list = std::exchange(spare->List, {});
        list.clear();
        return;
    }
    list.reserve(capacity);
}
// Only the storage is kept: what the list holds goes with its log.
template <class V>
void KeepSpare(std::vector<V>& list) noexcept {
    if (auto* spare = detail::PerThread<SpareList<V>>::Get(); spare && spare->List.capacity() < list.capacity()) {
        list.clear();
        spare->List = std::exchange(list, {});
    }
}
// The texts every battle's log looks up alike (its own keys' texts, the ordinal names), kept on
// the thread for the logs after it while the language and the table are the ones they came from:
// a log is made per battle, and each would otherwise look them up and format them again.
struct KeptLogTexts {
    cb::text::LocalizationManager::TextsVersion Version;
    bool Valid = false;
    // Counts the times the texts were forgotten: what was made of a key's text is of that text
    // while the count is the same (a key's text is looked up once between two counts).
    uint64_t Generation = 0;
    std::array<std::string, std::size(kLogKeys)> KeyTexts;
    std::array<bool, std::size(kLogKeys)> KeyKnown{};
    // By ordinal - 1; empty: not formatted yet.
    std::vector<std::string> Ordinals;
    // The texts of the keys the log is given (a divider's), a few a battle; at most
    // kMaxGivenKeys, by the address slot of the key last looked up from there (-1: none).
    struct GivenKey {
        std::string Key;
        std::string Text;
    };
    static constexpr size_t kMaxGivenKeys = 32;
    std::vector<GivenKey> Given;
    std::array<int32_t, kAddressSlots> GivenBySource = NoGivenKeys();
    static std::array<int32_t, kAddressSlots> NoGivenKeys() {
        std::array<int32_t, kAddressSlots> none;
        none.fill(-1);
        return none;
    }
    // The given key's kept text (null: none yet).
    const std::string* GivenText(std::string_view key, size_t slot) {
        if (const int32_t hinted = GivenBySource[slot]; hinted >= 0 && Given[static_cast<size_t>(hinted)].Key == key)
            return &Given[static_cast<size_t>(hinted)].Text;
        for (size_t i = 0; i < Given.size(); ++i) {
            if (Given[i].Key == key) {
                GivenBySource[slot] = static_cast<int32_t>(i);
                return &Given[i].Text;
            }
        }
        return nullptr;
    }
    void KeepGiven(std::string_view key, size_t slot, const std::string& text) {
        if (Given.size() >= kMaxGivenKeys) return;
        GivenBySource[slot] = static_cast<int32_t>(Given.size());
        Given.push_back({std::string(key), text});
    }
    // Dividers formatted of whole numbers (a turn's), by their text, language and numbers: every
    // battle's log titles its first turns alike. What a format gives depends on nothing else, so
    // these outlive a change of table (a text that changed is another text).
    struct FormattedTitle {
        std::string Template;
        platform::localization::SystemLanguage Language = platform::localization::SystemLanguage::English;
        std::vector<int64_t> Numbers;
        std::string Title;
    };
    std::array<FormattedTitle, 8> Titles;
    size_t NextTitle = 0;

    // The kept texts, forgotten first if the language or the table changed; null once the
    // thread's are gone.
    static KeptLogTexts* Current() {
        KeptLogTexts* kept = detail::PerThread<KeptLogTexts>::Get();
        if (!kept) return nullptr;
        const auto now = cb::text::LocalizationManager::CurrentTextsVersion();
        if (!kept->Valid || now.CurrentLanguage != kept->Version.CurrentLanguage || now.TableGeneration != kept->Version.TableGeneration) {
            kept->KeyKnown.fill(false);
            ++kept->Generation;
            kept->Ordinals.clear();
            kept->Given.clear();
            kept->GivenBySource.fill(-1);
            kept->Version = now;
            kept->Valid = true;
        }
        return kept;
    }
};
}  // namespace

// The lists a log fills and the scratch texts it builds in, left by the log that ended last on
// this thread for the next log: a usual battle's lists are large enough to take the heap's slow
// path when asked for, and each text would be allocated again as the new log's first lines are
// built. Only the storage is kept: each list and text is emptied as its log ends.
struct BattleLog::Spares {
    // A log often lives for one battle (a headless battle's context owns one): its lists start at
    // the size a usual battle needs instead of growing step by step through it.
    Spares() {
        Entries.reserve(128);
        Staged.reserve(16);
        OpenDamage.reserve(4);
        ShownEnemies.reserve(4);
        EnemyOrdinals.reserve(4);
        ShownBuffs.reserve(8);
        FormatList.reserve(kMaxArgs);
    }
    void Empty() noexcept {
        Entries.clear();
        Staged.clear();
        OpenDamage.clear();
        ShownEnemies.clear();
        EnemyOrdinals.clear();
        ShownBuffs.clear();
        FormatList.clear();
        for (std::string* text : {&Buffers.Text, &Buffers.Preceding, &Buffers.Literal, &Buffers.Resolved, &Name, &FormatScratch,
                                  &Formatted, &ActionTitle, &ActionDesc})
            text->clear();
    }

    EntryList Entries;
    std::vector<BattleLogSegmentView> Staged;
    std::vector<DamageTally> OpenDamage;
    std::vector<ShownEnemy> ShownEnemies;
    std::vector<KnownOrdinal> EnemyOrdinals;
    std::vector<ShownBuff> ShownBuffs;
    std::vector<core::FormatArg> FormatList;
    BattleLogTemplate::Buffers Buffers;
    std::string Name;
    std::string FormatScratch;
    std::string Formatted;
    std::string ActionTitle;
    std::string ActionDesc;
    // The slot stores' chunks, all handed back (their slots as made, each written over when
    // handed out again), so the next log neither asks for chunks nor makes its slots again.
    StableSlots<Line> Lines;
    StableSlots<BattleLogSegmentView, 256> Segments;
    StableSlots<char, 4096> Text;
    StableSlots<StoredFormatArg> FormatArgs;
};

namespace {
// The spares the log that ended last on this thread left (null: none). A template, so that the
// log's own type is named only where the log takes or leaves them.
template <class S>
struct KeptSpares {
    std::unique_ptr<S> Held;
};
}  // namespace

std::unique_ptr<BattleLog::Spares> BattleLog::TakeSpares() {
    if (auto* kept = detail::PerThread<KeptSpares<Spares>>::Get(); kept && kept->Held) return std::move(kept->Held);
    return std::make_unique<Spares>();
}

BattleLog::BattleLog()
    : _spares(TakeSpares()),
      _entries(std::move(_spares->Entries)),
      _formatList(_spares->FormatList),
      _staged(_spares->Staged),
      _buffers(_spares->Buffers),
      _name(_spares->Name),
      _formatScratch(_spares->FormatScratch),
      _formatted(_spares->Formatted),
      _actionTitle(_spares->ActionTitle),
      _actionDesc(_spares->ActionDesc),
      _openDamage(std::move(_spares->OpenDamage)),
      _enemyOrdinals(_spares->EnemyOrdinals),
      _shownEnemies(_spares->ShownEnemies),
      _shownBuffs(_spares->ShownBuffs) {
    _lines.Swap(_spares->Lines);
    _segments.Swap(_spares->Segments);
    _text.Swap(_spares->Text);
    _formatArgs.Swap(_spares->FormatArgs);
    TakeKeyTexts();
    if (_templates.capacity() == 0) TakeSpare(_templates, std::size(kLogKeys) + 16);
}

BattleLog::~BattleLog() {
    LeaveKeyTexts();
    KeepSpare(_templates);
    // What the lists hold goes with the log (a tally's handle to its target), their storage to
    // the thread's next log; a log ending while the thread holds spares lets its own go.
    _spares->Empty();
    _entries.clear();
    _spares->Entries = std::move(_entries);
    _openDamage.clear();
    _spares->OpenDamage = std::move(_openDamage);
    _lines.Clear();
    _spares->Lines.Swap(_lines);
    _segments.Clear();
    _spares->Segments.Swap(_segments);
    _text.Clear();
    _spares->Text.Swap(_text);
    _formatArgs.Clear();
    _spares->FormatArgs.Swap(_formatArgs);
    if (auto* kept = detail::PerThread<KeptSpares<Spares>>::Get(); kept && !kept->Held) kept->Held = std::move(_spares);
}

// What a log looked up of the keys' texts, left on the thread as the log ends: the next log there,
// made for the next battle, looks up and stores the same keys again otherwise. The storage goes
// with the texts (no line of the log that left them is read any more), and the plans made of them
// still point into it.
struct BattleLog::KeptKeyTexts {
    bool Held = false;
    platform::localization::SystemLanguage Language = platform::localization::SystemLanguage::English;
    uint64_t Table = 0;
    StableSlots<char, 1024> Text;
    std::vector<KnownTemplate> Templates;
    std::array<std::string_view, static_cast<size_t>(LogKey::Count)> LogTexts{};
    std::array<int32_t, kAddressSlots> BySource{};
    std::unique_ptr<PlanTable> Plans;
    // The token slots as made, each written over when handed out again (their strings' storage
    // reused), so the next log neither destroys nor makes them again. Their icons are let go.
    StableSlots<BattleLogToken> Tokens;
    std::unique_ptr<KeptCardTable> Cards;
};

// A card token names only its card and code, and its name is compared with the card's own each
// time it is taken, so what a slot keeps holds in any language or table.
struct BattleLog::KeptCardTable {
    struct Entry {
        const Card* Source = nullptr;
        BattleLogToken Token;
        std::string Name;
    };
    std::array<Entry, kAddressSlots> Slots;
};

// Taken only while the language and the table are the ones the texts came from.
void BattleLog::TakeKeyTexts() {
    TakeTexts();
    // A log that took no plans makes its table (a new one has none made).
    if (!_plans) _plans = std::make_unique<PlanTable>();
    if (!_keptCards) _keptCards = std::make_unique<KeptCardTable>();
}

void BattleLog::TakeTexts() {
    KeptKeyTexts* kept = detail::PerThread<KeptKeyTexts>::Get();
    if (!kept) return;
    _tokens.Swap(kept->Tokens);
    _keptCards = std::move(kept->Cards);
    if (!kept->Held) return;
    kept->Held = false;
    const auto now = cb::text::LocalizationManager::CurrentTextsVersion();
    if (now.CurrentLanguage != kept->Language || now.TableGeneration != kept->Table) return;
    _keptText.Swap(kept->Text);
    _templates = std::move(kept->Templates);
    kept->Templates = {};
    _logTexts = kept->LogTexts;
    _templateBySource = kept->BySource;
    _plans = std::move(kept->Plans);
    _textsLanguage = kept->Language;
    _textsTable = kept->Table;
}

// Left only while they are still the current language's and table's (none forgotten).
void BattleLog::LeaveKeyTexts() noexcept {
    if (KeptKeyTexts* kept = detail::PerThread<KeptKeyTexts>::Get()) {
        // A sprite is not kept alive by a token no line reads.
        _tokens.ForEachMade([](BattleLogToken& token) { token.ActionIcon.reset(); });
        kept->Tokens.Swap(_tokens);
        if (!kept->Cards) kept->Cards = std::move(_keptCards);
    }
    if (_keptTextsForgotten || _templates.size() > kMaxKeptTemplates || _keptText.ChunkCount() == 0) return;
    const auto now = cb::text::LocalizationManager::CurrentTextsVersion();
    if (now.CurrentLanguage != _textsLanguage || now.TableGeneration != _textsTable) return;
    KeptKeyTexts* kept = detail::PerThread<KeptKeyTexts>::Get();
    if (!kept) return;
    // The thread's earlier texts, if still held, go with this log's store.
    kept->Text.Swap(_keptText);
    std::swap(kept->Templates, _templates);
    _templates.clear();
    kept->LogTexts = _logTexts;
    kept->BySource = _templateBySource;
    kept->Plans = std::move(_plans);
    kept->Language = _textsLanguage;
    kept->Table = _textsTable;
    kept->Held = true;
}

inline bool BattleLog::Usable(const Creature* creature) { return creature && !creature->IsDestroyed(); }

// ---- life cycle

void BattleLog::ResetForBattle() {
    // The lines are dropped: the open one's arguments are not put together.
    _openArgsStale = false;
    CloseOpenLine();
    _entries.clear();
    _lines.Clear();
    _segments.Clear();
    _tokens.Clear();
    _text.Clear();
    _formatArgs.Clear();
    _lastToken = nullptr;
    // The keys' texts stay while they are the current language's and table's.
    FollowLanguage();
    if (_keptTextsForgotten || _templates.size() > kMaxKeptTemplates) {
        _templates.clear();
        _logTexts.fill({});
        _templateBySource.fill(-1);
        _keptText.Clear();
        ForgetPlans();
        _keptTextsForgotten = false;
    }
    _cardsNamed = 0;
    _enemyOrdinals.clear();
    _sameNameEnemies.clear();
    _shownEnemies.clear();
    _lastEnemyAddress = nullptr;
    _shownBuddies.clear();
    _shownRelics.clear();
    _shownBuffs.clear();
    _lastRelic = {};
    _lastRelicEntry = nullptr;
    _recording = true;
}

void BattleLog::StopRecording() {
    _recording = false;
    CloseOpenLine();
}

// Every line but a card's or an enemy's action closes the open one first; the open line's
// fields are set only together with it, so with none open there is nothing to clear (the check is
// inline, the closing is not).
inline void BattleLog::CloseOpenLine() {
    if (_openEntry) EndOpenLine();
}

void BattleLog::EndOpenLine() {
    if (_openArgsStale) StoreOpenArgs();
    _openEntry = nullptr;
    _openCard = nullptr;
    _openActorAddress = nullptr;
    _openDamage.clear();
    // A keys-only line sets none of the rest: it keeps no handle, and its title, token and
    // actor's name are never taken (a line's opening sets the title and token anew).
    if (_keysOnly) return;
    _openActor.Reset();
    _openTitle = {};
    _openToken = nullptr;
    _openActorName = {};
}

// The small steps every record takes (a new line, the key's text, the arguments, the append) are
// declared inline: out of line, their calls and register saves cost about as much as their work.
inline BattleLog::Line* BattleLog::NewLine(BattleLogEntryKind kind, BattleLogCategory category, bool wasActionLineOpen) {
    // A fresh slot is made as the line; a reused one is set field by field: its argument slots
    // are left as they are (ArgCount 0).
    const auto [line, made] = _lines.TakeOne(kind, category, wasActionLineOpen);
    if (made) return line;
    static_cast<BattleLogEntry&>(*line) = BattleLogEntry(kind, category, wasActionLineOpen);
    // What a line keeps for its build is read only when it is built, and a keys-only log's lines
    // (but its dividers, titled alike in both) are never built: it is left as it is.
    if (_keysOnly && kind == BattleLogEntryKind::Line) return line;
    line->Template = {};
    line->Language = platform::localization::SystemLanguage::English;
    line->Args = {};
    line->FormatArgs = {};
    line->PlanKey = kNoPlan;
    return line;
}

// Asked before every line: the check is inline, the forgetting (rare) is not.
inline void BattleLog::FollowLanguage() {
    const auto now = cb::text::LocalizationManager::CurrentTextsVersion();
    if (now.CurrentLanguage == _textsLanguage && now.TableGeneration == _textsTable) [[likely]] return;
    ForgetTexts();
    _textsLanguage = now.CurrentLanguage;
    _textsTable = now.TableGeneration;
}

void BattleLog::ForgetTexts() {
    _keptTextsForgotten = true;
    _templates.clear();
    _logTexts.fill({});
    _templateBySource.fill(-1);
    for (auto& known : _enemyOrdinals) known.Name = {};
    for (auto& shown : _shownEnemies) shown.Shown = {};
    _shownBuddies.clear();
    _shownRelics.clear();
    _shownBuffs.clear();
}

inline BattleLog::KnownTemplate& BattleLog::KnownText(std::string_view key) {
    FollowLanguage();
    // Keys are mostly literals: a key is first looked for by the address it was last given from
    // (its text still compared: the address may hold another key now), then by its text. The
    // search and the lookup (rare: once a key and language) are out of line, so the usual hit
    // saves no registers for them.
    static_assert(std::tuple_size_v<decltype(_templateBySource)> == kAddressSlots);
    const size_t slot = AddressSlot(key.data());
    const int32_t hinted = _templateBySource[slot];
    if (hinted >= 0 && _templates[static_cast<size_t>(hinted)].Key == key) [[likely]]
        return _templates[static_cast<size_t>(hinted)];
    return FindText(key, slot);
}

BattleLog::KnownTemplate& BattleLog::FindText(std::string_view key, size_t slot) {
    for (size_t i = 0; i < _templates.size(); ++i) {
        if (_templates[i].Key == key) {
            _templateBySource[slot] = static_cast<int32_t>(i);
            return _templates[i];
        }
    }
    // A key new to this log is often one the logs before it on the thread were given.
    std::string_view text;
    KeptLogTexts* kept = KeptLogTexts::Current();
    if (const std::string* known = kept ? kept->GivenText(key, slot) : nullptr) {
        text = KeepText(*known);
    } else {
        cb::text::LocalizationManager::GetLocalizedStringInto(key, _buffers.Text);
        if (kept) kept->KeepGiven(key, slot, _buffers.Text);
        text = KeepText(_buffers.Text);
    }
    _templateBySource[slot] = static_cast<int32_t>(_templates.size());
    return _templates.emplace_back(KnownTemplate{KeepText(key), text});
}

inline std::string_view BattleLog::KnownText(LogKey key) {
    static_assert(std::size(kLogKeys) == static_cast<size_t>(LogKey::Count));
    FollowLanguage();
    std::string_view& known = _logTexts[static_cast<size_t>(key)];
    // A key without text is looked up again (rare); one with text is found once a language.
    if (known.empty()) known = LookUpText(key);
    return known;
}

std::string_view BattleLog::LookUpText(LogKey key) {
    // The log's own keys are literals kept by index, so they skip the table of given keys (its
    // search and the key's copy).
    const size_t index = static_cast<size_t>(key);
    if (KeptLogTexts* kept = KeptLogTexts::Current()) {
        if (!kept->KeyKnown[index]) {
            cb::text::LocalizationManager::GetLocalizedStringInto(kLogKeys[index], kept->KeyTexts[index]);
            kept->KeyKnown[index] = true;
        }
        const std::string_view stored = KeepText(kept->KeyTexts[index]);
        TakeKeptPlan(index, kept->Generation, stored);
        return stored;
    }
    cb::text::LocalizationManager::GetLocalizedStringInto(kLogKeys[index], _buffers.Text);
    return KeepText(_buffers.Text);
}

inline void BattleLog::SetTemplate(Line& line, LogKey key) {
    line.Template = KnownText(key);
    line.Language = _textsLanguage;
    line.PlanKey = static_cast<uint8_t>(key);
    line.SetKey(kLogKeys[static_cast<size_t>(key)]);
}

inline void BattleLog::Append(Line* line) {
    // Growing the list and telling a listener are the rare cases (a headless battle has no
    // listener): both are out of line, so the usual append saves no registers.
    if (_entries.size() == _entries.capacity() || OnEntryAdded.HasSubscribers()) [[unlikely]]
        return AppendAndTell(line);
    _entries.push_back(line);
}

void BattleLog::AppendAndTell(Line* line) {
    _entries.push_back(line);
    OnEntryAdded.Raise(*line);
}

std::string_view BattleLog::StoreText(std::string_view text) {
    if (text.empty()) return {};
    char* stored = _text.Take(text.size());
    std::memcpy(stored, text.data(), text.size());
    return {stored, text.size()};
}

std::string_view BattleLog::KeepText(std::string_view text) {
    if (text.empty()) return {};
    char* stored = _keptText.Take(text.size());
    std::memcpy(stored, text.data(), text.size());
    return {stored, text.size()};
}

const BattleLogToken* BattleLog::StoreToken(const BattleLogToken& token) {
    if (_lastToken && *_lastToken == token) return _lastToken;
    BattleLogToken& stored = NewToken();
    stored = token;
    return &stored;
}

BattleLogToken& BattleLog::NewToken() {
    BattleLogToken* token = _tokens.Take(1);
    _lastToken = token;
    return *token;
}

void BattleLog::Literal(std::string_view text) {
    // A run of the line's key text is already in the storage (the key's text is stored): it is
    // shared, not copied again.
    const std::string_view keyText = _building ? _building->Template : std::string_view{};
    const auto at = reinterpret_cast<uintptr_t>(text.data());
    const auto begin = reinterpret_cast<uintptr_t>(keyText.data());
    if (!text.empty() && at >= begin && at + text.size() <= begin + keyText.size()) {
        if (_planning) AddPlanStep(static_cast<size_t>(at - begin), text.size(), -1);
        _staged.push_back({text, nullptr, BattleLogStyle::None});
        return;
    }
    // A run made of more than one piece of the template: a plan could not give it.
    _planning = nullptr;
    Stage(text, nullptr, BattleLogStyle::None);
}

void BattleLog::Stage(std::string_view text, const BattleLogToken* token, BattleLogStyle style) {
    _staged.push_back({StoreText(text), token, style});
}

std::span<const BattleLogSegmentView> BattleLog::Commit() {
    if (_staged.empty()) return {};
    BattleLogSegmentView* stored = _segments.Take(_staged.size());
    std::copy(_staged.begin(), _staged.end(), stored);
    const std::span<const BattleLogSegmentView> segments(stored, _staged.size());
    _staged.clear();
    return segments;
}

// A keys-only line is a slot, its key and the append, inline in each record; a full line's
// key text and arguments are out of line.
inline void BattleLog::AddLine(BattleLogCategory category, LogKey key) {
    Line* line = NewLine(BattleLogEntryKind::Line, category, _openEntry != nullptr);
    if (_keysOnly) {
        line->SetKey(kLogKeys[static_cast<size_t>(key)]);
        return Append(line);
    }
    FillLine(*line, key);
}

void BattleLog::FillLine(Line& line, LogKey key) {
    SetTemplate(line, key);
    StoreArgs(line);
    line.SetPending(this);
    Append(&line);
}

// ---- arguments

inline void BattleLog::PushArg(const BattleLogSegmentView& arg) {
    // Every record gives at most kMaxArgs; one more would be a fault of this class, not the input.
    if (_argCount < _args.size()) _args[_argCount++] = arg;
}

// A keys-only log takes no arguments: nothing reads them, and naming a creature or a card
// stores what only a line's text shows. The usual ones ask that inline, so a keys-only record
// makes no call for them.
void BattleLog::ArgText(std::string_view text, BattleLogStyle style) {
    if (_keysOnly) return;
    PushArg({StoreText(text), nullptr, style});
}

inline void BattleLog::ArgName(const Creature* creature) {
    if (_keysOnly) return;
    PushArg({ShownName(creature), nullptr, BattleLogStyle::None});
}

inline std::string_view BattleLog::NumberText(int64_t value) {
    if (value >= 0 && value < kSmallNumbers) [[likely]]
        return SmallNumberText(value);
    return StoreNumber(value);
}

std::string_view BattleLog::StoreNumber(int64_t value) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    return StoreText(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
}

inline void BattleLog::ArgNumber(int64_t value, BattleLogStyle style) {
    if (_keysOnly) return;
    PushArg({NumberText(value), nullptr, style});
}

void BattleLog::ArgToken(std::string_view text, const BattleLogToken* token) {
    if (_keysOnly) return;
    PushArg({StoreText(text), token, BattleLogStyle::None});
}

inline void BattleLog::ArgCard(const Card& card) {
    if (_keysOnly) return;
    const CardShown& shown = ShownCard(card);
    PushArg({shown.Name(), shown.Token, BattleLogStyle::None});
}

const BattleLog::CardShown& BattleLog::ShownCard(const Card& card) {
    // A card is named again and again (each discard): its token and name are stored once a battle
    // and shared while they are what the card would give now (a token names only its card and
    // code, so a shared one equals a fresh one).
    static_assert(std::tuple_size_v<decltype(_cards)> == kAddressSlots);
    const size_t slot = AddressSlot(&card);
    CardShown& shown = _cards[slot];
    const uint64_t bit = uint64_t{1} << slot;
    if (!(_cardsNamed & bit)) {
        // The slot's first card this battle: what the slot kept is shared if it names this card as
        // it is now, else written over (no line of this battle holds it yet).
        KeptCardTable::Entry& kept = _keptCards->Slots[slot];
        const std::string& name = card.DisplayName();
        if (kept.Source != &card || kept.Token.Code != card.CodeName().view() || kept.Name != name) {
            BattleLogTokens::SetCard(kept.Token, card);
            kept.Name.assign(name);
            kept.Source = &card;
        }
        _lastToken = &kept.Token;
        shown = {&card, &kept.Token, kept.Name.data(), kept.Name.size()};
        _cardsNamed |= bit;
        return shown;
    }
    if (shown.Source == &card && shown.Token->Code == card.CodeName().view() && shown.Name() == card.DisplayName()) return shown;
    // A slot handed out the first time is made as the card's token at once; one handed out again
    // is written over, its strings' storage reused.
    const auto [token, made] = _tokens.TakeOne(CardTokenWhenMade{&card});
    if (!made) BattleLogTokens::SetCard(*token, card);
    _lastToken = token;
    const std::string_view name = StoreText(card.DisplayName());
    shown = {&card, token, name.data(), name.size()};
    _cardsNamed |= bit;
    return shown;
}

inline void BattleLog::ArgBuff(const Buff& buff) {
    if (!_keysOnly) PushBuff(buff);
}

void BattleLog::PushBuff(const Buff& buff) {
    const std::string_view code = buff.CodeName().view();
    const std::string& name = buff.DisplayName();
    for (const ShownBuff& shown : _shownBuffs) {
        if (shown.Code == code && shown.Name == name) {
            // The shared token is the last one handed out, as a fresh one would be.
            _lastToken = shown.Token;
            return PushArg({shown.Name, shown.Token, BattleLogStyle::None});
        }
    }
    BattleLogToken& token = NewToken();
    BattleLogTokens::SetBuff(token, buff);
    const ShownBuff& shown = _shownBuffs.emplace_back(ShownBuff{StoreText(code), StoreText(name), &token});
    PushArg({shown.Name, shown.Token, BattleLogStyle::None});
}

inline void BattleLog::StoreArgs(Line& line) {
    // A line's few arguments go to its own slots, copied whole (a fixed copy of storage apart is
    // a few moves, a copy of the count a call); the slots past the count are never read.
    static_assert(kInlineArgs <= kMaxArgs && std::is_trivially_copyable_v<BattleLogSegmentView>);
    if (_argCount <= line.InlineArgs.size()) [[likely]] {
        std::memcpy(line.InlineArgs.data(), _args.data(), sizeof line.InlineArgs);
        line.Args = {line.InlineArgs.data(), _argCount};
        return;
    }
    BattleLogSegmentView* stored = _segments.Take(_argCount);
    std::copy_n(_args.begin(), _argCount, stored);
    line.Args = {stored, _argCount};
}

void BattleLog::StoredFormatArg::Assign(const core::FormatArg& arg) {
    const core::FormatArg::Value& value = arg.Get();
    if (const auto* integer = std::get_if<int64_t>(&value)) {
        Held = Form::Integer;
        Integer = *integer;
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        Held = Form::Text;
        Text.assign(*text);
    } else {
        Held = Form::Other;
        Other = arg;
    }
}

core::FormatArg BattleLog::StoredFormatArg::Get() const {
    switch (Held) {
        case Form::Integer: return Integer;
        case Form::Text: return core::FormatArg(Text);
        case Form::Other: break;
    }
    return Other;
}

// ---- building when read

void BattleLog::BuildSegments(const BattleLogEntry& entry) {
    const Line& line = static_cast<const Line&>(entry);
    if (&line == _openEntry && _openArgsStale) StoreOpenArgs();
    if (line.Kind == BattleLogEntryKind::Divider) {
        // Only a formatted divider is left to build (a plain title is built when recorded): its
        // one segment, the title, goes to the line's own first slot as a plain divider's does,
        // without the staging and the storage of a line of many. Every line is this log's own,
        // made in its storage, so the slot may be written through the reader's view.
        Line& divider = const_cast<Line&>(line);
        divider.InlineArgs[0] = {StoreText(FormattedTitle(line)), nullptr, BattleLogStyle::None};
        return line.SetSegments({divider.InlineArgs.data(), 1});
    }
    if (BuildFromPlan(line)) return;
    _staged.clear();
    _building = &line;
    // A line of the log's own key outside Korean makes its key's plan as it is built (the
    // plan is kept only if the whole build could be one).
    TemplatePlan* plan = nullptr;
    if (line.PlanKey != kNoPlan && line.Language != platform::localization::SystemLanguage::Korean && line.Template.data() &&
        line.Template.size() <= std::numeric_limits<uint16_t>::max()) {
        plan = &(*_plans)[line.PlanKey];
        plan->Source = nullptr;
        plan->StepCount = 0;
        _planning = plan;
    }
    BattleLogTemplate::BuildText(line.Template, line.Args.size(), *this, _buffers, line.Language);
    if (plan && _planning == plan) {
        plan->Source = line.Template.data();
        plan->Size = line.Template.size();
        plan->ArgCount = line.Args.size();
        KeepPlan(line.PlanKey, *plan, line.Template);
    }
    _planning = nullptr;
    _building = nullptr;
    line.SetSegments(Commit());
}

std::string_view BattleLog::FormattedTitle(const Line& line) {
    // Only whole numbers are looked for among the titles formatted before (a text argument could
    // be anything, and rarely repeats).
    const bool numbers = std::all_of(line.FormatArgs.begin(), line.FormatArgs.end(),
                                     [](const StoredFormatArg& arg) { return arg.Held == StoredFormatArg::Form::Integer; });
    KeptLogTexts* kept = numbers ? KeptLogTexts::Current() : nullptr;
    const auto sameNumbers = [&line](const std::vector<int64_t>& known) {
        return std::equal(known.begin(), known.end(), line.FormatArgs.begin(), line.FormatArgs.end(),
                          [](int64_t number, const StoredFormatArg& arg) { return number == arg.Integer; });
    };
    if (kept) {
        for (const auto& title : kept->Titles) {
            if (title.Language == line.Language && sameNumbers(title.Numbers) && title.Template == line.Template) return title.Title;
        }
    }
    _formatList.clear();
    for (const auto& arg : line.FormatArgs) _formatList.push_back(arg.Get());
    _formatScratch.assign(line.Template);
    cb::text::ExtensionLocalization::FormatInto(_formatted, _formatScratch, _formatList, line.Language);
    if (kept) {
        auto& title = kept->Titles[kept->NextTitle];
        kept->NextTitle = (kept->NextTitle + 1) % kept->Titles.size();
        title.Template.assign(line.Template);
        title.Language = line.Language;
        title.Numbers.clear();
        for (const auto& arg : line.FormatArgs) title.Numbers.push_back(arg.Integer);
        title.Title.assign(_formatted);
    }
    return _formatted;
}

bool BattleLog::BuildFromPlan(const Line& line) {
    if (line.PlanKey == kNoPlan) return false;
    const TemplatePlan& plan = (*_plans)[line.PlanKey];
    if (plan.Source != line.Template.data() || !plan.Source || plan.Size != line.Template.size() ||
        plan.ArgCount != line.Args.size() || line.Language == platform::localization::SystemLanguage::Korean)
        return false;
    if (plan.StepCount == 0) {
        line.SetSegments({});
        return true;
    }
    BattleLogSegmentView* out = _segments.Take(plan.StepCount);
    // The plan was made of this very template (its address and size are the line's), so its runs
    // lie within it: they are taken without substr's bounds checks.
    const char* const text = line.Template.data();
    for (size_t i = 0; i < plan.StepCount; ++i) {
        const PlanStep& step = plan.Steps[i];
        out[i] = step.Arg >= 0 ? line.Args[static_cast<size_t>(step.Arg)]
                               : BattleLogSegmentView{std::string_view(text + step.Offset, step.Length), nullptr, BattleLogStyle::None};
    }
    line.SetSegments({out, plan.StepCount});
    return true;
}

void BattleLog::AddPlanStep(size_t offset, size_t length, int32_t arg) {
    if (_planning->StepCount == _planning->Steps.size()) {
        _planning = nullptr;
        return;
    }
    _planning->Steps[_planning->StepCount++] = {static_cast<uint16_t>(offset), static_cast<uint16_t>(length), static_cast<int16_t>(arg)};
}

void BattleLog::ForgetPlans() {
    for (TemplatePlan& plan : *_plans) plan.Source = nullptr;
}

// A plan is kept with the count of times the thread's key texts were forgotten when it was made
// of the key's kept text: while that count holds, the key's kept text is the one it was made of.
struct BattleLog::KeptPlans {
    struct Kept {
        bool Made = false;
        uint64_t Generation = 0;
        size_t ArgCount = 0;
        size_t StepCount = 0;
        std::array<PlanStep, kMaxPlanSteps> Steps;
    };
    std::array<Kept, static_cast<size_t>(LogKey::Count)> ByKey;
};

void BattleLog::KeepPlan(uint8_t key, const TemplatePlan& plan, std::string_view text) {
    KeptLogTexts* texts = KeptLogTexts::Current();
    if (!texts || !texts->KeyKnown[key] || texts->KeyTexts[key] != text) return;
    KeptPlans* kept = detail::PerThread<KeptPlans>::Get();
    if (!kept) return;
    KeptPlans::Kept& slot = kept->ByKey[key];
    slot.Made = true;
    slot.Generation = texts->Generation;
    slot.ArgCount = plan.ArgCount;
    slot.StepCount = plan.StepCount;
    std::copy_n(plan.Steps.begin(), plan.StepCount, slot.Steps.begin());
}

void BattleLog::TakeKeptPlan(size_t key, uint64_t generation, std::string_view storedText) {
    const KeptPlans* kept = detail::PerThread<KeptPlans>::Get();
    if (!kept || !storedText.data()) return;
    const KeptPlans::Kept& slot = kept->ByKey[key];
    if (!slot.Made || slot.Generation != generation) return;
    TemplatePlan& plan = (*_plans)[key];
    plan.Source = storedText.data();
    plan.Size = storedText.size();
    plan.ArgCount = slot.ArgCount;
    plan.StepCount = slot.StepCount;
    std::copy_n(slot.Steps.begin(), slot.StepCount, plan.Steps.begin());
}

std::string_view BattleLog::Argument(size_t index) {
    const BattleLogSegmentView& argument = _building->Args[index];
    if (_planning) AddPlanStep(0, 0, static_cast<int32_t>(index));
    _staged.push_back(argument);
    return argument.Text;
}

// ---- naming

std::string BattleLog::NameOf(const Creature* creature) {
    return std::string(ShownName(creature));
}

// Every hit names its target, most often the enemy named last: while its name is as shown last
// (its key, its group and the language unchanged) it is answered here, without the call.
[[gnu::always_inline]] inline std::string_view BattleLog::ShownName(const Creature* creature) {
    if (creature && creature == _lastEnemyAddress && creature->InstanceId() == _lastEnemyId) {
        const auto now = cb::text::LocalizationManager::CurrentTextsVersion();
        const ShownEnemy& shown = _shownEnemies[_lastEnemyIndex];
        if (now.CurrentLanguage == _textsLanguage && now.TableGeneration == _textsTable && shown.Shown.data() &&
            shown.Key == _lastEnemy->DisplayNameKey && (!shown.Group || shown.Group->size() == shown.GroupSize)) [[likely]]
            return shown.Shown;
    }
    return NameAnew(creature);
}

std::string_view BattleLog::NameAnew(const Creature* creature) {
    // Fixed texts and ordinal names are stored once; the other names are stored as shown now.
    // The kinds exclude one another, so the usual one, an enemy (every hit names its target), is
    // asked first.
    if (!creature) return KnownText(LogKey::Someone);
    // The player is named on every line of its cards, as a fixed text: the one last told a player
    // is known by its address and instance id (never reused) without asking its kind again.
    if (creature == _shownPlayer && creature->InstanceId() == _shownPlayerId) return KnownText(LogKey::Player);
    // The enemy named last is named again on the next line (its hits, its move): it is known by
    // its address and instance id without asking its kind or searching the list.
    const Enemy* enemy = nullptr;
    ShownEnemy* shown = nullptr;
    if (creature == _lastEnemyAddress && creature->InstanceId() == _lastEnemyId) {
        enemy = _lastEnemy;
        shown = &_shownEnemies[_lastEnemyIndex];
    } else if ((enemy = creature->AsEnemy())) {
        const int64_t id = enemy->InstanceId();
        auto found = std::find_if(_shownEnemies.begin(), _shownEnemies.end(), [id](const ShownEnemy& known) { return known.Id == id; });
        if (found == _shownEnemies.end()) {
            _shownEnemies.push_back({id, {}, nullptr, 0, {}});
            found = _shownEnemies.end() - 1;
        }
        shown = &*found;
        _lastEnemyAddress = creature;
        _lastEnemyId = id;
        _lastEnemy = enemy;
        _lastEnemyIndex = static_cast<size_t>(found - _shownEnemies.begin());
    }
    if (enemy) {
        // An enemy's name is its key's text in the current language (Enemy::DisplayName), so the
        // name shown last still holds while the key, the language and the group are unchanged.
        FollowLanguage();
        if (shown->Shown.data() && shown->Key == enemy->DisplayNameKey && (!shown->Group || shown->Group->size() == shown->GroupSize))
            return shown->Shown;
        return MakeEnemyName(*enemy, *shown);
    }
    if (creature->AsPlayer()) {
        _shownPlayer = creature;
        _shownPlayerId = creature->InstanceId();
        return KnownText(LogKey::Player);
    }
    if (const auto* buddy = creature->AsBuddy()) {
        const std::shared_ptr<const Buddy>& source = buddy->GetBuddy();
        if (!source) return KnownText(LogKey::Buddy);
        FollowLanguage();
        for (const ShownBuddy& shown : _shownBuddies) {
            if (shown.Source == source) return shown.Shown;
        }
        return _shownBuddies.emplace_back(ShownBuddy{source, StoreText(source->DisplayName())}).Shown;
    }
    if (const auto* spirit = creature->AsSpirit()) {
        if (!spirit->Spec()) return KnownText(LogKey::Spirit);
        return StoreText(spirit->Spec()->DisplayName().empty() ? spirit->Spec()->CodeName() : spirit->Spec()->DisplayName());
    }
    return OrdinalName(creature->InstanceId());
}

std::string_view BattleLog::MakeEnemyName(const Enemy& enemy, ShownEnemy& shown) {
    if (shown.Key != enemy.DisplayNameKey) shown.Key = StoreText(enemy.DisplayNameKey);
    shown.Group = nullptr;
    shown.GroupSize = 0;
    const std::string name = enemy.DisplayName();
    if (name.empty()) {
        shown.Shown = OrdinalName(enemy.InstanceId());
        return shown.Shown;
    }
    auto found = _sameNameEnemies.find(name);
    if (found == _sameNameEnemies.end()) found = _sameNameEnemies.emplace(name, std::vector<int64_t>()).first;
    auto& same = found->second;
    auto it = std::find(same.begin(), same.end(), enemy.InstanceId());
    if (it == same.end()) it = same.insert(same.end(), enemy.InstanceId());
    shown.Group = &same;
    shown.GroupSize = same.size();
    if (same.size() == 1) {
        shown.Shown = StoreText(name);
    } else {
        cb::text::ExtensionLocalization::LocalizeFormatInto(_name, _formatScratch, "Code.BattleLog.EnemyNamedOrdinal", name,
                                                            static_cast<int32_t>(it - same.begin()) + 1);
        shown.Shown = StoreText(_name);
    }
    return shown.Shown;
}

std::string_view BattleLog::OrdinalName(int64_t instanceId) {
    FollowLanguage();
    auto it = std::find_if(_enemyOrdinals.begin(), _enemyOrdinals.end(), [instanceId](const KnownOrdinal& known) { return known.Id == instanceId; });
    if (it == _enemyOrdinals.end()) {
        _enemyOrdinals.push_back({instanceId, static_cast<int32_t>(_enemyOrdinals.size()) + 1, {}});
        it = _enemyOrdinals.end() - 1;
    }
    KnownOrdinal& known = *it;
    if (known.Name.data()) return known.Name;
    std::string* name = &_name;
    if (KeptLogTexts* kept = KeptLogTexts::Current()) {
        const auto index = static_cast<size_t>(known.Ordinal - 1);
        if (kept->Ordinals.size() <= index) kept->Ordinals.resize(index + 1);
        name = &kept->Ordinals[index];
    }
    if (name == &_name || name->empty()) {
        cb::text::ExtensionLocalization::LocalizeFormatInto(*name, _formatScratch, "Code.BattleLog.EnemyOrdinal", known.Ordinal);
    }
    known.Name = StoreText(*name);
    return known.Name;
}

// ---- action lines

void BattleLog::OpenLine(BattleLogCategory category, Creature* actor, const Card* card, std::string_view storedTitle,
                         const BattleLogToken* token) {
    CloseOpenLine();
    Line* line = NewLine(BattleLogEntryKind::Line, category, false);
    _openEntry = line;
    _openCard = card;
    _openActorAddress = actor;
    _openActorId = actor->InstanceId();
    // Only a full log names the actor (and must know whether it is still there): a keys-only one
    // tells its hits by address and instance id alone, without a handle's counts.
    if (!_keysOnly) _openActor = actor;
    _openTitle = storedTitle;
    _openToken = token;
    if (!_keysOnly && category == BattleLogCategory::CardUsed && OpenAsKnownPlayer(*line, *actor)) return Append(line);
    RewriteOpenLine();
    Append(line);
}

// The usual card line opens with the player as its caster: it is taken as RewriteFullOpenLine
// would take it with no target yet, without its call.
inline bool BattleLog::OpenAsKnownPlayer(Line& line, const Creature& actor) {
    if (!TakeAsKnownPlayer(line, &actor, LogKey::CardUsed)) return false;
    _openArgsStale = true;
    line.SetPending(this);
    ++line.Version;
    return true;
}

// A card line's caster is almost always the player, named by its key's text: when that text and
// the line's key's are known in the current texts, both are taken as ShownName and SetTemplate
// would give them, without their calls and lookups (naming the player numbers nobody).
inline bool BattleLog::TakeAsKnownPlayer(Line& line, const Creature* caster, LogKey key) {
    if (!caster || caster != _shownPlayer || caster->InstanceId() != _shownPlayerId) return false;
    FollowLanguage();
    const std::string_view player = _logTexts[static_cast<size_t>(LogKey::Player)];
    const std::string_view text = _logTexts[static_cast<size_t>(key)];
    if (player.empty() || text.empty()) return false;
    _openActorName = player;
    line.Template = text;
    line.Language = _textsLanguage;
    line.PlanKey = static_cast<uint8_t>(key);
    line.SetKey(kLogKeys[static_cast<size_t>(key)]);
    return true;
}

inline BattleLog::LogKey BattleLog::OpenLineKey() const {
    const bool enemyAction = _openEntry->Category == BattleLogCategory::EnemyAction;
    const size_t n = _openDamage.size();
    if (n == 0) return enemyAction ? LogKey::EnemyAction : LogKey::CardUsed;
    if (n == 1) return enemyAction ? LogKey::EnemyActionDamage1 : LogKey::CardUsedDamage1;
    if (n == 2) return enemyAction ? LogKey::EnemyActionDamage2 : LogKey::CardUsedDamage2;
    return enemyAction ? LogKey::EnemyActionDamageMany : LogKey::CardUsedDamageMany;
}

// Every action line and every hit in it: a keys-only line's rewrite (its key by the count of
// targets is all it keeps; its arguments are never put together) is inline, a full one's is not.
inline void BattleLog::RewriteOpenLine() {
    if (!_openEntry) return;
    if (!_keysOnly) return RewriteFullOpenLine();
    _openEntry->SetKey(kLogKeys[static_cast<size_t>(OpenLineKey())]);
    ++_openEntry->Version;
}

void BattleLog::RewriteFullOpenLine() {
    // What the line's text depends on and could change before it is read is taken now: the names
    // as shown now (a target may be gone by the read, a name may be numbered by then, and the
    // first mention numbers it), the key and its text in the current language. The arguments are
    // put together from them when the line is read or closed, once instead of at every hit.
    const bool enemyAction = _openEntry->Category == BattleLogCategory::EnemyAction;
    if (enemyAction) _openActorName = ShownName(_openActor.Get());
    for (auto& tally : _openDamage) {
        if (const Creature* target = tally.Target.Get()) tally.LastName = ShownName(target);
    }
    if (enemyAction || !TakeAsKnownPlayer(*_openEntry, _openActor.Get(), OpenLineKey())) {
        if (!enemyAction) _openActorName = ShownName(_openActor.Get());
        SetTemplate(*_openEntry, OpenLineKey());
    }
    _openArgsStale = true;
    _openEntry->SetPending(this);
    ++_openEntry->Version;
}

void BattleLog::StoreOpenArgs() {
    _openArgsStale = false;
    const bool enemyAction = _openEntry->Category == BattleLogCategory::EnemyAction;
    const size_t n = _openDamage.size();
    // The arguments go straight to the line's slots (or the storage, past the line's few): an
    // enemy's line opens with the enemy, then the title and, per count of targets, the targets'
    // names and totals (a first target, the number of the others and the sum past two). After
    // the arguments each key has always had come the ones that say who acted and where the hits
    // left their targets: a card line's caster, then the HP each named target has left. (A card
    // line's first hit stores its five alike, in RecordDamage.)
    const size_t count = n == 0 ? 2 : n == 2 ? 8 : 5;
    static_assert(kInlineArgs >= 2);
    BattleLogSegmentView* out = count <= kInlineArgs ? _openEntry->InlineArgs.data() : _segments.Take(count);
    _openEntry->Args = {out, count};
    const BattleLogSegmentView actor{_openActorName, nullptr, BattleLogStyle::None};
    const auto name = [](const DamageTally& tally) { return BattleLogSegmentView{tally.LastName, nullptr, BattleLogStyle::None}; };
    const auto number = [this](int64_t value, BattleLogStyle style = BattleLogStyle::None) {
        return BattleLogSegmentView{NumberText(value), nullptr, style};
    };
    if (enemyAction) *out++ = actor;
    *out++ = {_openTitle, _openToken, BattleLogStyle::None};
    if (n == 1) {
        *out++ = name(_openDamage[0]);
        *out++ = number(_openDamage[0].Total, BattleLogStyle::Value);
    } else if (n == 2) {
        for (const auto& tally : _openDamage) {
            *out++ = name(tally);
            *out++ = number(tally.Total, BattleLogStyle::Value);
        }
    } else if (n > 2) {
        int64_t sum = 0;
        for (const auto& tally : _openDamage) sum += tally.Total;
        *out++ = name(_openDamage[0]);
        *out++ = number(static_cast<int64_t>(n) - 1);
        *out++ = number(sum, BattleLogStyle::Value);
    }
    if (!enemyAction) *out++ = actor;
    if (n == 1 || n == 2) {
        for (const auto& tally : _openDamage) *out++ = number(tally.HpLeft);
    }
}

void BattleLog::RecordCardUsed(Creature* caster, const Card* card) {
    if (!_recording || !Usable(caster) || !card) return;
    if (_keysOnly) return OpenLine(BattleLogCategory::CardUsed, caster, card, {}, nullptr);
    const CardShown& shown = ShownCard(*card);
    OpenLine(BattleLogCategory::CardUsed, caster, card, shown.Name(), shown.Token);
}

void BattleLog::RecordEnemyAction(Creature& enemy, const core::IconSpritePtr& icon, std::string_view displayName,
                                  std::string_view description) {
    if (!_recording || !Usable(&enemy) || displayName.empty()) return;
    if (_keysOnly) return OpenLine(BattleLogCategory::EnemyAction, &enemy, nullptr, {}, nullptr);
    // Enemies repeat their moves: a move the token stored last names already shares that token
    // (equal to a fresh one); another is written over a fresh slot, its strings' storage reused.
    const BattleLogToken* token = _lastToken;
    if (!token || !NamesEnemyAction(*token, icon, displayName, description)) {
        BattleLogToken& fresh = NewToken();
        fresh.AssignEnemyAction(icon, displayName, description);
        token = &fresh;
    }
    // The token's slot never moves while the line is kept: the line's title is the token's.
    OpenLine(BattleLogCategory::EnemyAction, &enemy, nullptr, token->ActionTitle, token);
}

void BattleLog::RecordEnemyActionOf(Creature& enemy, const IEnemyAction& action, IBattleContext* context) {
    if (!_recording || !Usable(&enemy)) return;
    action.DisplayNameInto(context, _actionTitle);
    // A keys-only line needs only to know whether the move has a name (none: no line); its icon
    // and description would make a token nothing reads.
    if (_keysOnly) return RecordEnemyAction(enemy, nullptr, _actionTitle, {});
    const core::IconSpritePtr icon = action.GetIcon(context);
    action.DescriptionInto(context, _actionDesc);
    RecordEnemyAction(enemy, icon, _actionTitle, _actionDesc);
}

void BattleLog::RecordDamage(Creature& attacker, Creature& target, const IDamageCard* sourceCard, int32_t damage) {
    if (!_recording || !Usable(&attacker) || !Usable(&target) || damage <= 0) return;
    const bool belongs = _openEntry && (_openCard ? sourceCard == static_cast<const IDamageCard*>(_openCard)
                                                  : sourceCard == nullptr && _openActorAddress == &attacker &&
                                                                    _openActorId == attacker.InstanceId());
    if (belongs) {
        // A card line's first hit in a full log (most cards hit one target): the target is there,
        // so its tally is made named, and the line's key taken, as RewriteFullOpenLine takes them,
        // without its walk of the tallies and its checks.
        if (_openCard && _openDamage.empty() && !_keysOnly) [[likely]] {
            const int64_t hpLeft = HpLeftOf(target);
            _openDamage.emplace_back(platform::engine::Ref<Creature>(&target), target.InstanceId(), ShownName(&target), damage, hpLeft);
            if (!TakeAsKnownPlayer(*_openEntry, _openActor.Get(), LogKey::CardUsedDamage1)) {
                _openActorName = ShownName(_openActor.Get());
                SetTemplate(*_openEntry, LogKey::CardUsedDamage1);
            }
            // Its arguments are known now, and only another hit changes them before the line is
            // read or closed (that hit's rewrite puts them together again): they are stored as
            // StoreOpenArgs lays out a card line's with one target, instead of at the close.
            BattleLogSegmentView* args = _openEntry->InlineArgs.data();
            args[0] = {_openTitle, _openToken, BattleLogStyle::None};
            args[1] = {_openDamage[0].LastName, nullptr, BattleLogStyle::None};
            args[2] = {NumberText(damage), nullptr, BattleLogStyle::Value};
            args[3] = {_openActorName, nullptr, BattleLogStyle::None};
            args[4] = {NumberText(hpLeft), nullptr, BattleLogStyle::None};
            _openEntry->Args = {args, 5};
            _openArgsStale = false;
            _openEntry->SetPending(this);
            ++_openEntry->Version;
            if (OnEntryChanged.HasSubscribers()) [[unlikely]]
                OnEntryChanged.Raise(*_openEntry);
            return;
        }
        auto it = std::find_if(_openDamage.begin(), _openDamage.end(),
                               [&](const DamageTally& tally) { return tally.TargetId == target.InstanceId(); });
        if (it == _openDamage.end()) {
            // A keys-only log names no target: it keeps no handle.
            _openDamage.push_back({_keysOnly ? platform::engine::Ref<Creature>() : platform::engine::Ref<Creature>(&target),
                                   target.InstanceId(), {}, 0});
            it = _openDamage.end() - 1;
        }
        it->Total += damage;
        if (!_keysOnly) it->HpLeft = HpLeftOf(target);
        RewriteOpenLine();
        // A headless battle has no listener: the raise's walk of its handlers is skipped then.
        if (OnEntryChanged.HasSubscribers()) [[unlikely]]
            OnEntryChanged.Raise(*_openEntry);
        return;
    }
    ClearArgs();
    if (!_keysOnly) {
        ArgName(&target);
        ArgNumber(damage, BattleLogStyle::Value);
        ArgNumber(HpLeftOf(target));
    }
    AddLine(BattleLogCategory::Damage, LogKey::DamageTaken);
}

// ---- other lines

void BattleLog::RecordDivider(std::string_view title) {
    if (!_recording || title.empty()) return;
    AddDivider(StoreText(title));
}

void BattleLog::AddDivider(std::string_view storedTitle, std::string_view storedKey) {
    CloseOpenLine();
    Line* line = NewLine(BattleLogEntryKind::Divider, BattleLogCategory::Divider, false);
    line->InlineArgs[0] = {storedTitle, nullptr, BattleLogStyle::None};
    line->SetSegments({line->InlineArgs.data(), 1});
    line->SetKey(storedKey.empty() ? storedTitle : storedKey);
    Append(line);
}

void BattleLog::RecordDividerOf(std::string_view key, std::span<const core::FormatArg> args) {
    if (!_recording) return;
    // The line keeps the key as stored with its text.
    KnownTemplate& known = KnownText(key);
    const std::string_view text = known.Text;
    const std::string_view storedKey = known.Key;
    if (text.empty()) return;  // no title, whatever the arguments
    if (args.empty()) return AddDivider(text, storedKey);
    // A title is never empty; one that may format to nothing is formatted now to know.
    if (!HasLiteralText(text)) {
        _formatScratch.assign(text);
        cb::text::ExtensionLocalization::FormatInto(_formatted, _formatScratch, args, _textsLanguage);
        if (_formatted.empty()) return;
        return AddDivider(StoreText(_formatted), storedKey);
    }
    // A turn's title: what its text, its language and its number format to, whenever formatted.
    const auto* number = args.size() == 1 ? std::get_if<int64_t>(&args[0].Get()) : nullptr;
    if (number && *number >= 1 && *number <= kNumberedTitles) {
        std::string_view& title = known.Numbered[static_cast<size_t>(*number - 1)];
        if (!title.data()) {
            _formatScratch.assign(text);
            cb::text::ExtensionLocalization::FormatInto(_formatted, _formatScratch, args, _textsLanguage);
            title = KeepText(_formatted);
        }
        if (title.data()) return AddDivider(title, storedKey);
    }
    Line* line = NewPendingDivider(known);
    StoredFormatArg* stored = _formatArgs.Take(args.size());
    for (size_t i = 0; i < args.size(); ++i) stored[i].Assign(args[i]);
    line->FormatArgs = {stored, args.size()};
    Append(line);
}

// A divider formatted when read: the caller stores its arguments, then appends it.
BattleLog::Line* BattleLog::NewPendingDivider(const KnownTemplate& known) {
    CloseOpenLine();
    Line* line = NewLine(BattleLogEntryKind::Divider, BattleLogCategory::Divider, false);
    line->SetKey(known.Key);
    line->Template = known.Text;
    line->Language = _textsLanguage;
    line->SetPending(this);
    return line;
}

void BattleLog::RecordNumberedDivider(std::string_view key, int64_t number) {
    if (!_recording) return;
    // A turn's title stored already (see RecordDividerOf) is taken without building the number's
    // argument; only a title a text, a language and a number give is ever stored.
    if (number >= 1 && number <= kNumberedTitles) {
        const KnownTemplate& known = KnownText(key);
        const std::string_view title = known.Numbered[static_cast<size_t>(number - 1)];
        if (title.data()) return AddDivider(title, known.Key);
    }
    const core::FormatArg args[] = {number};
    RecordDividerOf(key, args);
}

void BattleLog::RecordNamedDivider(std::string_view key, std::string_view name) {
    if (!_recording) return;
    // As RecordDividerOf stores a text argument, without the argument built to pass it.
    const KnownTemplate& known = KnownText(key);
    if (known.Text.empty()) return;
    if (!HasLiteralText(known.Text)) {
        const core::FormatArg args[] = {name};
        return RecordDividerOf(key, args);
    }
    Line* line = NewPendingDivider(known);
    StoredFormatArg* stored = _formatArgs.Take(1);
    stored->Held = StoredFormatArg::Form::Text;
    stored->Text.assign(name);
    line->FormatArgs = {stored, 1};
    Append(line);
}

void BattleLog::RecordActionSkipped(Creature* actor, const Buff* reason) {
    if (!_recording || !Usable(actor)) return;
    CloseOpenLine();
    ClearArgs();
    ArgName(actor);
    if (reason) {
        ArgBuff(*reason);
        AddLine(BattleLogCategory::ActionSkipped, LogKey::ActionSkippedBy);
    } else {
        AddLine(BattleLogCategory::ActionSkipped, LogKey::ActionSkipped);
    }
}

void BattleLog::RecordBuffApplied(Creature* target, const Buff* buff) {
    if (!_recording || !Usable(target) || !buff) return;
    ClearArgs();
    ArgName(target);
    ArgBuff(*buff);
    if (buff->Stack() > 1) {
        ArgNumber(buff->Stack(), BattleLogStyle::Value);
        AddLine(BattleLogCategory::BuffApplied, LogKey::BuffApplied);
    } else {
        AddLine(BattleLogCategory::BuffApplied, LogKey::BuffAppliedOnce);
    }
}

void BattleLog::RecordBuffBlocked(Creature& target, const Buff& blocked, const Buff& blocking) {
    if (!_recording || !Usable(&target)) return;
    ClearArgs();
    ArgName(&target);
    ArgBuff(blocking);
    ArgBuff(blocked);
    AddLine(BattleLogCategory::BuffApplied, LogKey::BuffBlocked);
}

void BattleLog::RecordBuffEnded(Creature& owner, const Buff& buff) {
    if (!_recording || !Usable(&owner)) return;
    ClearArgs();
    ArgName(&owner);
    ArgBuff(buff);
    AddLine(BattleLogCategory::BuffEnded, LogKey::BuffEnded);
}

void BattleLog::RecordShieldGained(Creature& creature, int32_t amount) {
    if (!_recording || !Usable(&creature) || amount <= 0) return;
    ClearArgs();
    ArgName(&creature);
    ArgNumber(amount, BattleLogStyle::Shield);
    AddLine(BattleLogCategory::ShieldGained, LogKey::ShieldGained);
}

void BattleLog::RecordHeal(Creature& creature, int32_t healed) {
    if (!_recording || !Usable(&creature) || healed <= 0) return;
    ClearArgs();
    ArgName(&creature);
    ArgNumber(healed, BattleLogStyle::Heal);
    AddLine(BattleLogCategory::Heal, LogKey::Healed);
}

void BattleLog::RecordDeath(Creature& creature) {
    if (!_recording || !Usable(&creature)) return;
    ClearArgs();
    ArgName(&creature);
    AddLine(BattleLogCategory::Death, LogKey::Death);
}

void BattleLog::RecordRevive(Creature* creature, int32_t hp) {
    if (!_recording || !Usable(creature)) return;
    ClearArgs();
    ArgName(creature);
    ArgNumber(Clamp32(hp), BattleLogStyle::Heal);
    AddLine(BattleLogCategory::Death, LogKey::Revive);
}

void BattleLog::RecordRelicTriggered(const Relics* relic) {
    if (!_recording || !relic) return;
    const std::string_view code = relic->RelicCodeName();
    // Consecutive triggers of one relic show once.
    if (code == _lastRelic && _lastRelicEntry && !_entries.empty() && _entries.back() == _lastRelicEntry) return;
    if (_keysOnly) {
        // No name or token: only the code is kept, for the check above.
        if (code != _lastRelic) _lastRelic = StoreText(code);
        AddLine(BattleLogCategory::RelicTriggered, LogKey::RelicTriggered);
        _lastRelicEntry = _entries.back();
        return;
    }
    FollowLanguage();
    const ShownRelic* shown = nullptr;
    for (const ShownRelic& known : _shownRelics)
        if (known.Code == code) shown = &known;
    if (!shown) {
        const std::string_view storedCode = StoreText(code);
        const std::string_view name = StoreText(BattleLogTokens::RelicName(*relic));
        shown = &_shownRelics.emplace_back(ShownRelic{storedCode, name, StoreToken(BattleLogTokens::ForRelic(*relic))});
    }
    // The relic's token is the last one handed out, as a fresh one would be.
    _lastToken = shown->Token;
    ClearArgs();
    PushArg({shown->Shown, shown->Token, BattleLogStyle::None});
    _lastRelic = shown->Code;
    AddLine(BattleLogCategory::RelicTriggered, LogKey::RelicTriggered);
    _lastRelicEntry = _entries.back();
}

void BattleLog::RecordCardDiscarded(const Card* card, bool atTurnEnd) {
    if (!_recording || !card) return;
    ClearArgs();
    ArgCard(*card);
    AddLine(BattleLogCategory::CardDiscarded, atTurnEnd ? LogKey::CardDiscardedTurnEnd : LogKey::CardDiscarded);
}

void BattleLog::RecordHandSelectStart(const Card* card) {
    if (!_recording || !card) return;
    ClearArgs();
    ArgCard(*card);
    AddLine(BattleLogCategory::HandSelectStart, LogKey::HandSelectStart);
}

void BattleLog::RecordHandCardPicked(const Card* card) {
    if (!_recording || !card) return;
    ClearArgs();
    ArgCard(*card);
    AddLine(BattleLogCategory::HandCardPicked, LogKey::HandCardPicked);
}

}  // namespace cb::domain
