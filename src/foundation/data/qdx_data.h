#pragma once
// Game-data records. A record is one item of the data file: its fields are filled from the item,
// then from the values saved under item key + "_" + field name, and each change of a field is saved
// at once under that key. A record whose key is empty stands for a missing item: it neither reads
// nor writes saved values, so placeholders of different items cannot leak values into each other.
//
// Records are values with identity: every lookup builds new ones, held by shared pointers, and a
// reference field compares records by object, not by key.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/data/qdx_data_manager.h"

namespace ct {

class QDXFieldBase;

/// The base of every record: its item key and its declared fields, in declaration order.
class IQDXData {
public:
    IQDXData() = default;
    explicit IQDXData(std::string key) : key_(std::move(key)) {}
    virtual ~IQDXData() = default;
    // Fields point back at their record, so a record stays where it was made.
    IQDXData(const IQDXData&) = delete;
    IQDXData& operator=(const IQDXData&) = delete;

    /// The item key; empty for the placeholder of a missing item.
    const std::string& Key() const { return key_; }
    void SetKey(std::string key) { key_ = std::move(key); }
    /// Marks the record as the placeholder of a missing item.
    void SetNullDataState() { key_.clear(); }

    /// Fills every field from the item's field map (null: no file values), then from the saved values.
    virtual void LoadFromDict(const std::string& key, const Json* fieldMap);
    /// Lays the saved values of item `key` over the current values; a record without a key has none.
    virtual void LoadFromSavedData(const std::string& key);
    /// Deletes every saved value of the record, and of the records it refers to, and reloads the
    /// file values.
    void ResetAll();

    /// The record type's name, as in "QDXGunsData".
    virtual std::string_view TypeName() const = 0;
    const std::vector<QDXFieldBase*>& Fields() const { return fields_; }

private:
    friend class QDXFieldBase;
    std::string key_;
    std::vector<QDXFieldBase*> fields_;
};

/// A record class with its type name; the schema is the name without "QDX" and "Data".
template <size_t N>
struct QDXTypeName {
    constexpr QDXTypeName(const char (&s)[N]) { std::copy_n(s, N, text); }  // NOLINT: built from literals
    char text[N];
};

template <QDXTypeName Name>
class QDXRecord : public IQDXData {
public:
    static constexpr std::string_view kTypeName{Name.text, sizeof(Name.text) - 1};
    static_assert(kTypeName.starts_with("QDX") && kTypeName.ends_with("Data"));

    using IQDXData::IQDXData;
    std::string_view TypeName() const final { return kTypeName; }
};

/// The schema name of a record type: `QDXCarData` → "Car", `QDXLevelDataData` → "LevelData".
template <class T>
constexpr std::string_view SchemaOf() {
    return T::kTypeName.substr(3, T::kTypeName.size() - 7);
}

/// One declared field of a record. Its name is the member name in the data file and the suffix of
/// its saved key.
class QDXFieldBase {
public:
    QDXFieldBase(const QDXFieldBase&) = delete;
    QDXFieldBase& operator=(const QDXFieldBase&) = delete;
    virtual ~QDXFieldBase() = default;

    std::string_view name() const { return name_; }
    /// "int", "float", "bool", "string", "color", the schema name of a reference, or "[" + schema + "]"
    /// for a list of references: the field kinds that the data file's schema definitions name.
    virtual std::string Kind() const = 0;
    /// Deletes the saved value and takes the file value again.
    virtual void Reset() = 0;

protected:
    QDXFieldBase(IQDXData* owner, std::string_view name) : owner_(*owner), name_(name) {
        owner_.fields_.push_back(this);
    }
    /// The key the value is saved under; empty when the record has no item key.
    std::string SavedKey() const {
        return owner_.Key().empty() ? std::string() : owner_.Key() + "_" + std::string(name_);
    }
    const std::string& OwnerKey() const { return owner_.Key(); }
    /// The record's item in the store's table, or null.
    const Json* OwnerItem() const {
        const Json* item = owner_.Key().empty() ? nullptr : QDXDataManager::Get(owner_.Key());
        return item && item->is_object() ? item : nullptr;
    }

private:
    friend class IQDXData;
    virtual void LoadFromItem(const Json& item) = 0;
    virtual void LoadFromSaved(const std::string& savedKey) = 0;
    /// ResetAll: also resets the record a reference points at.
    virtual void ResetReferenced() {}

    IQDXData& owner_;
    std::string_view name_;  ///< a literal of the record class
};

template <class T>
struct IsRecordRef : std::false_type {};
template <class R>
struct IsRecordRef<std::shared_ptr<R>> : std::true_type {
    using Record = R;
};

/// A field that reads like its value and saves on assignment when the value differs: numbers and
/// flags by value, texts by text, references (shared pointers to records) by object. A reference
/// starts as an empty placeholder record and is never null.
template <class T>
class QDXField final : public QDXFieldBase {
public:
    QDXField(IQDXData* owner, std::string_view name) : QDXFieldBase(owner, name), value_(Neutral()) {}

    const T& get() const { return value_; }
    operator const T&() const { return value_; }  // NOLINT: a field reads as its value
    /// Members of the record a reference points at.
    auto operator->() const requires IsRecordRef<T>::value { return value_.get(); }

    QDXField& operator=(T value) {
        if constexpr (IsRecordRef<T>::value) {
            if (!value) {
                Log::Error("QDXField: {} cannot refer to nothing", name());
                return *this;
            }
        }
        if (value_ == value) return *this;
        value_ = std::move(value);
        if (auto key = SavedKey(); !key.empty()) Save(key);
        return *this;
    }
    QDXField& operator=(const QDXField& other) { return *this = other.get(); }
    QDXField& operator+=(const T& d) requires std::is_arithmetic_v<T> {
        return *this = static_cast<T>(value_ + d);
    }
    QDXField& operator-=(const T& d) requires std::is_arithmetic_v<T> {
        return *this = static_cast<T>(value_ - d);
    }
    template <class U>
    requires(!std::is_same_v<U, QDXField> && std::equality_comparable_with<const T&, const U&>) bool
    operator==(const U& other) const {
        return value_ == other;
    }

    std::string Kind() const override {
        if constexpr (std::is_same_v<T, int>)
            return "int";
        else if constexpr (std::is_same_v<T, float>)
            return "float";
        else if constexpr (std::is_same_v<T, bool>)
            return "bool";
        else if constexpr (std::is_same_v<T, std::string>)
            return "string";
        else if constexpr (std::is_same_v<T, Color>)
            return "color";
        else
            return std::string(SchemaOf<typename IsRecordRef<T>::Record>());
    }

    void Reset() override {
        if (!OwnerKey().empty()) QDXDataManager::ResetToDefault(OwnerKey(), name());
        value_ = Neutral();
        if (const Json* item = OwnerItem()) LoadFromItem(*item);
    }

private:
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                  std::is_same_v<T, std::string> || std::is_same_v<T, Color> || IsRecordRef<T>::value);

    static T Neutral() {
        if constexpr (IsRecordRef<T>::value)
            return std::make_shared<typename IsRecordRef<T>::Record>();
        else
            return T{};
    }

    void LoadFromItem(const Json& item) override {
        if constexpr (std::is_same_v<T, int>)
            DictionaryExtensions::TryGetInt(item, name(), value_);
        else if constexpr (std::is_same_v<T, float>)
            DictionaryExtensions::TryGetFloat(item, name(), value_);
        else if constexpr (std::is_same_v<T, bool>)
            DictionaryExtensions::TryGetBool(item, name(), value_);
        else if constexpr (std::is_same_v<T, std::string>)
            DictionaryExtensions::TryGetString(item, name(), value_);
        else if constexpr (std::is_same_v<T, Color>)
            DictionaryExtensions::TryGetColor(item, name(), value_);
        else {
            std::string key;
            DictionaryExtensions::TryGetString(item, name(), key);
            DictionaryExtensions::TryGetCustom(QDXDataManager::DataDictionary(), key, value_);
        }
    }
    void LoadFromSaved(const std::string& savedKey) override {
        if constexpr (std::is_same_v<T, int>)
            value_ = QDXDataManager::GetInt(savedKey, value_);
        else if constexpr (std::is_same_v<T, float>)
            value_ = QDXDataManager::GetFloat(savedKey, value_);
        else if constexpr (std::is_same_v<T, bool>)
            value_ = QDXDataManager::GetBool(savedKey, value_);
        else if constexpr (std::is_same_v<T, std::string>)
            value_ = QDXDataManager::GetString(savedKey, value_);
        else if constexpr (std::is_same_v<T, Color>)
            value_ = QDXDataManager::GetColor(savedKey, value_);
        else
            value_ = QDXDataManager::GetCustom(savedKey, value_);
    }
    void Save(const std::string& key) const {
        if constexpr (std::is_same_v<T, int>)
            QDXDataManager::SetInt(key, value_);
        else if constexpr (std::is_same_v<T, float>)
            QDXDataManager::SetFloat(key, value_);
        else if constexpr (std::is_same_v<T, bool>)
            QDXDataManager::SetBool(key, value_);
        else if constexpr (std::is_same_v<T, std::string>)
            QDXDataManager::SetString(key, value_);
        else if constexpr (std::is_same_v<T, Color>)
            QDXDataManager::SetColor(key, value_);
        else
            QDXDataManager::SetCustom(key, *value_);
    }
    void ResetReferenced() override {
        if constexpr (IsRecordRef<T>::value) value_->ResetAll();
    }

    T value_;
};

/// A list of references, loaded from the file's array of item keys. It is a plain list: changing it
/// saves nothing; `Save` writes its keys, and nothing in the game calls that, so lists always come
/// from the data file.
template <class R>
class QDXList final : public QDXFieldBase {
public:
    using Items = std::vector<std::shared_ptr<R>>;

    QDXList(IQDXData* owner, std::string_view name) : QDXFieldBase(owner, name) {}

    Items items;

    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    const std::shared_ptr<R>& operator[](size_t i) const { return items[i]; }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

    /// The element at `index`, clamped into the list, so a saved step number outside the list never
    /// reads past it. An empty list (or a missing element) gives a new empty-key record, all zero.
    std::shared_ptr<R> Clamped(int index) const {
        if (items.empty()) return std::make_shared<R>();
        const auto& r = items[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(items.size()) - 1))];
        return r ? r : std::make_shared<R>();
    }

    void Save() const {
        if (auto key = SavedKey(); !key.empty()) QDXDataManager::SetCustomList(key, items);
    }

    std::string Kind() const override { return "[" + std::string(SchemaOf<R>()) + "]"; }

    void Reset() override {
        if (!OwnerKey().empty()) QDXDataManager::ResetToDefault(OwnerKey(), name());
        items.clear();
        if (const Json* item = OwnerItem()) LoadFromItem(*item);
    }

private:
    void LoadFromItem(const Json& item) override {
        DictionaryExtensions::TryGetCustomList(item, name(), items);
    }
    void LoadFromSaved(const std::string& savedKey) override {
        items = QDXDataManager::GetCustomList(savedKey, std::move(items));
    }
};

}  // namespace ct

/// Fields format as their values.
template <class T>
struct fmt::formatter<ct::QDXField<T>> : fmt::formatter<T> {
    template <class Context>
    auto format(const ct::QDXField<T>& field, Context& ctx) const {
        return fmt::formatter<T>::format(field.get(), ctx);
    }
};
