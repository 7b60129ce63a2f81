#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A persistent store of named keys holding typed named values: the place of the current
// user's registry. Key paths use '\' between names ("Software\Varnick\Spindlo\Settings");
// key and value names compare without regard to ASCII case. GUI thread only.

enum class StoreValueType : uint32_t {
    Text = 1,   // zero-terminated 8-bit text, its size counting the zero
    Binary = 3, // raw bytes
};

enum class KeyDisposition { CreatedNew, OpenedExisting };

// An opened key. Everything written through it is one transaction, committed when the key is
// closed (by close() or by destruction): a crash never leaves half a record. Keys open at the
// same time (a parent being enumerated while its children are read and written) share one
// transaction, committed when the last of them closes; so open keys within one handler and
// close them before it returns.
class StoreKey {
public:
    virtual ~StoreKey() = default;

    // The value's size in bytes, or none when it is missing. The empty name is the default
    // value.
    virtual std::optional<std::size_t> valueSize(std::string_view name) = 0;
    // Reads the value into buffer. A value that is missing or larger than size leaves the
    // buffer unchanged and answers false. The stored type is not checked.
    virtual bool readValue(std::string_view name, void* buffer, std::size_t size) = 0;
    // The value holds exactly these bytes and this type afterwards; false when the write
    // failed and the stored value is unchanged.
    virtual bool writeValue(std::string_view name, StoreValueType type, const void* data,
                            std::size_t size) = 0;
    // The name of the subkey at index (0, 1, 2 …): the same order on every pass, none after
    // the last. Walking the indices in order costs O(1) each.
    virtual std::optional<std::string> subkeyName(uint32_t index) = 0;
    // Commits and releases the key; later calls fail.
    virtual void close() = 0;
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // Opens the key, creating it and any missing parents; null on failure.
    virtual std::unique_ptr<StoreKey> createKey(std::string_view path,
                                                KeyDisposition* disposition = nullptr) = 0;
    // Opens an existing key; null when it does not exist.
    virtual std::unique_ptr<StoreKey> openKey(std::string_view path) = 0;

    struct SubkeyText {
        std::string name;
        std::string text;
    };
    // Every subkey of the key at `path`, in subkeyName's order, each with its text value
    // `valueName` as ReadText reads it ("" when the value is missing): what a walk over the
    // subkeys opening each one gives, in one read. Empty when the key does not exist. Joins
    // the transaction of the keys open at the time, like openKey.
    virtual std::vector<SubkeyText> subkeyTexts(std::string_view path,
                                                std::string_view valueName) = 0;
};

// Text values as the records keep them: written with the terminating zero counted, read by
// size query then data, the zero stripped.
inline std::optional<std::string> ReadText(StoreKey& key, std::string_view name) {
    const auto size = key.valueSize(name);
    if (!size)
        return std::nullopt;
    std::string text(*size, '\0');
    if (*size > 0 && !key.readValue(name, text.data(), *size))
        return std::nullopt;
    if (const auto zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

inline bool WriteText(StoreKey& key, std::string_view name, std::string_view text) {
    std::string data(text);
    return key.writeValue(name, StoreValueType::Text, data.c_str(), data.size() + 1);
}
