#pragma once

#include <QString>

#include <algorithm>
#include <stdexcept>
#include <vector>

// A string list with one owned object per entry. Entries keep their insertion order until Sort; duplicate
// texts are allowed (callers check where they must); lookups and Sort ignore letter case. Removing an entry
// releases its object, except through ClearKeepObjects, which is for lists that borrow their objects from
// an owning list.
template <class T> class TUniStringList {
public:
    TUniStringList() = default;
    ~TUniStringList() { Clear(); }
    TUniStringList(const TUniStringList&) = delete;
    TUniStringList& operator=(const TUniStringList&) = delete;

    int Count() const { return static_cast<int>(m_entries.size()); }
    // Out-of-range indexes throw std::out_of_range.
    const QString& Strings(int index) const { return m_entries.at(static_cast<size_t>(index)).text; }
    T* Objects(int index) const { return m_entries.at(static_cast<size_t>(index)).object; }

    // Appends the text with a new blank item; returns its index.
    int Add(const QString& text) { return AddObject(text, new T()); }
    int AddObject(const QString& text, T* object) {
        m_entries.push_back(Entry{text, object});
        return Count() - 1;
    }

    // Only inside the list: at the count or below 0 nothing happens.
    void Insert(int index, const QString& text) {
        if (index < 0 || index >= Count())
            return;
        InsertObject(index, text, new T());
    }
    // 0 <= index <= count; other indexes throw std::out_of_range.
    void InsertObject(int index, const QString& text, T* object) {
        if (index < 0 || index > Count())
            throw std::out_of_range("TUniStringList::InsertObject: index out of range");
        m_entries.insert(m_entries.begin() + index, Entry{text, object});
    }

    void Delete(int index) {
        T* object = Objects(index);
        m_entries.erase(m_entries.begin() + index);
        delete object;
    }

    // Releases the objects from the first entry on. The entries leave the list first, so no object is
    // reachable through the list while it is being destroyed.
    void Clear() {
        std::vector<Entry> entries;
        entries.swap(m_entries);
        for (const Entry& entry : entries)
            delete entry.object;
    }
    void ClearKeepObjects() { m_entries.clear(); }

    // Clear, then share the source's texts and objects. Both lists then point at the same objects, so one of
    // them must be emptied with ClearKeepObjects before either is cleared or destroyed.
    void Assign(const TUniStringList& source) {
        if (&source == this)
            return;
        Clear();
        m_entries = source.m_entries;
    }

    // First entry whose text equals text without regard to letter case, or -1.
    int IndexOf(const QString& text) const {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (QString::compare(m_entries[i].text, text, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        }
        return -1;
    }

    // Orders by text without regard to letter case, by Unicode code points after case folding, so the
    // order does not depend on the user's locale. Entries with equal texts keep their relative order.
    void Sort() {
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
        });
    }

private:
    struct Entry {
        QString text;
        T* object = nullptr;
    };
    std::vector<Entry> m_entries;
};
