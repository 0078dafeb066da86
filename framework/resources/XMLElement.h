#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kova {

// The attributes of one element, name -> value, read like a map (iterated in
// name order). Elements have few attributes and are read by the thousand, so
// the entries sit in one array and a clear keeps them with their strings'
// room: refilling for the next element allocates nothing.
class XMLAttributes {
    // A name's place in name order: its first eight bytes as a big-endian
    // number (zeros after a shorter name), so that most comparisons are of
    // numbers; only equal keys need the names themselves.
    struct Slot {
        std::uint64_t key;
        std::uint32_t index; // into mEntries
    };

public:
    using value_type = std::pair<std::string, std::string>;
    using size_type = std::size_t;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = XMLAttributes::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        reference operator*() const { return mEntries[mAt->index]; }
        pointer operator->() const { return &mEntries[mAt->index]; }
        const_iterator& operator++()
        {
            ++mAt;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++mAt;
            return was;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.mAt == b.mAt; }

    private:
        friend class XMLAttributes;
        const_iterator(const value_type* entries, const Slot* at) : mEntries(entries), mAt(at) {}
        const value_type* mEntries = nullptr;
        const Slot* mAt = nullptr;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return {mEntries.data(), mSorted.data()}; }
    const_iterator end() const { return {mEntries.data(), mSorted.data() + mSorted.size()}; }
    size_type size() const { return mSorted.size(); }
    bool empty() const { return mSorted.empty(); }

    const_iterator find(std::string_view name) const
    {
        const Place place = Locate(name, KeyOf(name));
        return place.found ? const_iterator{mEntries.data(), mSorted.data() + place.at} : end();
    }
    size_type count(std::string_view name) const { return find(name) == end() ? 0 : 1; }
    bool contains(std::string_view name) const { return find(name) != end(); }
    const std::string& at(std::string_view name) const
    {
        const auto it = find(name);
        if (it == end())
            throw std::out_of_range("XMLAttributes::at");
        return it->second;
    }

    // The value of `name` to be written, added empty when absent (`added`
    // then true).
    std::string& ValueOf(std::string_view name, bool& added)
    {
        const std::uint64_t key = KeyOf(name);
        const Place place = Locate(name, key);
        added = !place.found;
        if (place.found)
            return mEntries[mSorted[place.at].index].second;
        const auto index = static_cast<std::uint32_t>(mSorted.size());
        if (index == mEntries.size())
            mEntries.emplace_back();
        mEntries[index].first.assign(name);
        mEntries[index].second.clear();
        mSorted.insert(mSorted.begin() + static_cast<std::ptrdiff_t>(place.at), Slot{key, index});
        return mEntries[index].second;
    }

    // Adds the attribute, or gives an existing one the new value; true when
    // the name was new.
    bool Assign(std::string_view name, std::string_view value)
    {
        bool added = false;
        ValueOf(name, added).assign(value);
        return added;
    }

    void clear() { mSorted.clear(); }

    friend bool operator==(const XMLAttributes& a, const XMLAttributes& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    struct Place {
        std::size_t at; // in mSorted
        bool found;
    };

    static std::uint64_t KeyOf(std::string_view name)
    {
        std::uint64_t key = 0;
        const std::size_t length = std::min<std::size_t>(name.size(), 8);
        for (std::size_t i = 0; i < length; ++i)
            key |= std::uint64_t{static_cast<unsigned char>(name[i])} << (56 - 8 * i);
        return key;
    }

    // Where `name` is in name order, or would go. Keys that differ order
    // their names the same way (a name that ends within the key sorts first,
    // as a prefix does).
    Place Locate(std::string_view name, std::uint64_t key) const
    {
        const Slot* const slots = mSorted.data();
        const std::size_t count = mSorted.size();
        if (count <= 16) {
            // Few names: count those below without a branch to mispredict.
            std::size_t below = 0;
            for (std::size_t i = 0; i < count; ++i) {
                if (slots[i].key == key) {
                    const std::string_view other = mEntries[slots[i].index].first;
                    if (other == name)
                        return {i, true};
                    below += other < name;
                } else {
                    below += slots[i].key < key;
                }
            }
            return {below, false};
        }
        std::size_t first = 0;
        std::size_t length = count;
        while (length > 0) {
            const std::size_t half = length / 2;
            const Slot& slot = slots[first + half];
            const bool less = slot.key != key ? slot.key < key : std::string_view(mEntries[slot.index].first) < name;
            if (less) {
                first += half + 1;
                length -= half + 1;
            } else {
                length = half;
            }
        }
        const bool found = first < count && slots[first].key == key && mEntries[slots[first].index].first == name;
        return {first, found};
    }

    // Entries in the order their names came; those from mSorted.size() on
    // are spare room kept from earlier elements.
    std::vector<value_type> mEntries;
    std::vector<Slot> mSorted; // in name order
};

// Attribute names in the order they came, read like a vector of strings; a
// clear keeps the strings' room, as XMLAttributes does.
class XMLNameList {
public:
    using value_type = std::string;
    using const_iterator = const std::string*;
    using iterator = const_iterator;
    using size_type = std::size_t;

    const_iterator begin() const { return mNames.data(); }
    const_iterator end() const { return mNames.data() + mCount; }
    size_type size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    const std::string& operator[](size_type i) const { return mNames[i]; }

    void push_back(std::string_view name)
    {
        if (mCount == mNames.size())
            mNames.emplace_back();
        mNames[mCount++].assign(name);
    }
    void clear() { mCount = 0; }

    friend bool operator==(const XMLNameList& a, const XMLNameList& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const XMLNameList& a, const std::vector<std::string>& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    std::vector<std::string> mNames; // the first mCount are the list's
    std::size_t mCount = 0;
};

// One item read by XMLParser: a start tag, an end tag, a text run or a
// processing instruction. Owned by the caller and reused from call to call.
struct XMLElement {
    enum Kind { NONE = 0, START_TAG = 1, END_TAG = 2, TEXT = 3, INSTRUCTION = 4, COMMENT = 5 };

    int kind = NONE;
    // The open elements when this one began, "/"-joined, outermost first: for a
    // start tag its parent's path, for an end tag the path still holding it.
    std::string section;
    std::string value;       // tag name, instruction name or text, entities decoded
    std::string rawValue;    // the same as written
    std::string instruction; // for an instruction, what follows its name

    XMLAttributes attributes;   // decoded name -> decoded value
    XMLNameList attributeOrder; // names in first-seen order
    XMLAttributes rawAttributes;
    XMLNameList rawAttributeOrder;

    void Clear()
    {
        kind = NONE;
        section.clear();
        value.clear();
        rawValue.clear();
        instruction.clear();
        attributes.clear();
        attributeOrder.clear();
        rawAttributes.clear();
        rawAttributeOrder.clear();
    }

    // The decoded value of an attribute, or null when it is absent.
    const std::string* FindAttribute(std::string_view name) const
    {
        const auto it = attributes.find(name);
        return it == attributes.end() ? nullptr : &it->second;
    }
};

} // namespace Kova
