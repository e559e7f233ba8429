#pragma once

#include <QString>
#include <QVector>

class Connection;

// The common household categories a new budget may start with, so that the first transaction already has a
// category to go to.
struct StarterCategory {
    QString name;
    int typeId;        // 1 expense, 2 income
    quint32 backColor; // from the category dialog's palette
};

QVector<StarterCategory> StarterCategories();

// Adds every starter category to the open budget, whose tables exist, as one SQL transaction.
void WriteStarterCategories(Connection& connection);
