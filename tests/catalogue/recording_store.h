/*
 * Wraps a store so that value writes made through it leave a trace. Keys opened or created here
 * come back inside a wrapper that refers to the one shared log, so writes through different keys
 * end up in a single list in call order, while reads pass straight through. The wrapped store must
 * outlive this object, and this object must outlive the keys it hands out, because both are held
 * by reference.
 */
#pragma once

#include "catalogue/store_port.h"

#include <memory>
#include <string>
#include <vector>

// Passes every call through to a real store and records the writes, so a test can see the
// order, types and exact bytes of what the catalogue wrote.
class RecordingStore final : public KeyValueStore {
public:
    struct Write {
        std::string name;
        StoreValueType type;
        std::string bytes;
        // Compares name, type and bytes, so a test can check a whole list of writes with one
        // comparison.
        bool operator==(const Write&) const = default;
    };

    explicit RecordingStore(KeyValueStore& store) : store_(store) {}

    std::vector<Write> writes;

    // Creating a key is not logged; only the values written to it are.
    std::unique_ptr<StoreKey> createKey(std::string_view path,
                                        KeyDisposition* disposition = nullptr) override {
        return wrap(store_.createKey(path, disposition));
    }
    std::unique_ptr<StoreKey> openKey(std::string_view path) override {
        return wrap(store_.openKey(path));
    }
    std::vector<SubkeyText> subkeyTexts(std::string_view path,
                                        std::string_view valueName) override {
        return store_.subkeyTexts(path, valueName);
    }

private:
    class Key final : public StoreKey {
    public:
        Key(std::unique_ptr<StoreKey> key, std::vector<Write>& writes)
            : key_(std::move(key)), writes_(writes) {}
        std::optional<std::size_t> valueSize(std::string_view name) override {
            return key_->valueSize(name);
        }
        bool readValue(std::string_view name, void* buffer, std::size_t size) override {
            return key_->readValue(name, buffer, size);
        }
        bool writeValue(std::string_view name, StoreValueType type, const void* data,
                        std::size_t size) override {
            // Logged before the call, so a write that the store refuses appears as well. The
            // length is passed explicitly to keep zero bytes: the text "12" is logged as three
            // bytes with its terminating zero.
            writes_.push_back(
                {std::string(name), type, std::string(static_cast<const char*>(data), size)});
            return key_->writeValue(name, type, data, size);
        }
        std::optional<std::string> subkeyName(uint32_t index) override {
            return key_->subkeyName(index);
        }
        void close() override { key_->close(); }

    private:
        std::unique_ptr<StoreKey> key_;
        std::vector<Write>& writes_;
    };

    std::unique_ptr<StoreKey> wrap(std::unique_ptr<StoreKey> key) {
        // A null key must stay null, because callers test the pointer to learn that a key is
        // missing.
        if (!key)
            return nullptr;
        return std::make_unique<Key>(std::move(key), writes);
    }

    KeyValueStore& store_;
};
