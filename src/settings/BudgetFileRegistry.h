#pragma once

#include "model/Records.h"
#include "model/UniStringList.h"

#include <QString>

class SettingsStore;

// The registry of budget files in the settings file: section DBFiles (key Count) and one section
// "BudgetFile\<i>" (keys FileName and Alias) per file, plus the default file under DM\DB. Works on a list
// owned by the data module, keyed by alias in the order of the settings file.
class BudgetFileRegistry {
public:
    BudgetFileRegistry(SettingsStore& settings, TUniStringList<TBudgetFile>& files);

    // The stored default file name, or empty when none is stored.
    QString ReadDefaultFile() const;
    // Stores the file's name as the default, or removes the default when file is nullptr.
    void WriteDefaultFile(const TBudgetFile* file);
    // Exact comparison: letter case counts.
    bool IsDefaultFile(const TBudgetFile& file) const;

    // Replaces the list by the stored registrations. Registrations with an empty file name are skipped; a
    // missing alias reads as "File" and the registration's number.
    void LoadBudgetFiles();
    // Writes every entry and the count in one save. Sections of higher numbers left from a longer list stay
    // unread.
    void SaveBudgetFiles();

    // The first entry other than excluded whose alias (or file name) equals the text exactly, or nullptr; an alias
    // may be compared ignoring letter case.
    TBudgetFile* FindFileByAlias(const QString& alias, const TBudgetFile* excluded = nullptr,
                                 Qt::CaseSensitivity letterCase = Qt::CaseSensitive) const;
    TBudgetFile* FindFileByName(const QString& path, const TBudgetFile* excluded = nullptr) const;

    // "My Finances", or "My Finances <n>" for the first number not met (in any letter case) while walking the list
    // once in order.
    // Numbered aliases out of order can make it propose one that is already taken.
    QString DefaultAlias() const;

    // Appends a new entry under its alias and returns it; the list owns it.
    TBudgetFile* Append(const QString& fileName, const QString& alias);

private:
    SettingsStore& m_settings;
    TUniStringList<TBudgetFile>& m_files;
};
