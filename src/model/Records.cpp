/*
 * Appends to and searches the record lists. Their deques keep references returned by Add valid
 * while more items are added.
 */
#include "model/Records.h"

TDailyTotal& TDailyTotals::Add(int day) {
    TDailyTotal& item = m_items.emplace_back();
    item.day = day;
    return item;
}

// A linear search that returns the first item for the day; Add never checks for duplicates.
TDailyTotal* TDailyTotals::Find(int day) {
    for (TDailyTotal& item : m_items) {
        if (item.day == day)
            return &item;
    }
    return nullptr;
}

const TDailyTotal* TDailyTotals::Find(int day) const {
    for (const TDailyTotal& item : m_items) {
        if (item.day == day)
            return &item;
    }
    return nullptr;
}

TCategoryImportPattern& TCategoryImportPatterns::Add() {
    TCategoryImportPattern& item = m_items.emplace_back();
    // New patterns default to pattern type 1.
    item.patterntype = 1;
    return item;
}
