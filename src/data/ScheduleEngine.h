#pragma once

#include "dataset/Dataset.h"
#include "model/Money.h"
#include "model/Records.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class CategoryStore;
class DataContext;
class TransactionStore;

// Receives one new due occurrence of a schedule and takes ownership of it.
using OccurrenceSink = std::function<void(std::unique_ptr<TTransaction>)>;

// The data module's schedules: the schedule rows and records, the list of schedules, the collection of due
// occurrences, their approval and processing into transactions, and the expected totals of the shown months.
class ScheduleEngine {
public:
    ScheduleEngine(DataContext& context, CategoryStore& categories, TransactionStore& transactions);
    virtual ~ScheduleEngine();
    ScheduleEngine(const ScheduleEngine&) = delete;
    ScheduleEngine& operator=(const ScheduleEngine&) = delete;

    // The twelve kind names in list-position order ("Random", "Daily", ...); the schedule dialog's kind list.
    QStringList ScheduleKindNames;
    // Clears and refills ScheduleKindNames; runs whenever a budget file is opened.
    void LoadScheduleKindNames();

    // The Recurring list: every schedule with its category's name (NULL without one, shown as "Unknown", as in
    // the transaction lists). Fields in order: atid, typeid, name, stype, tnext, tend, notes, inflow, outflow,
    // catid, hold. Its record filter is quScheduleFilterRecord.
    Dataset quSchedule;

    // Money expected from the schedules in the shown months, from their next due days on; set by
    // ComputeExpectedTotals.
    Money ExpectedIncome;
    Money ExpectedExpense;

    // Records and rows. Both work on the dataset's current row (quSchedule when none is given) and return
    // false only when there is no row to work on.
    bool ReadSchedule(TSchedule& schedule, Dataset* dataset = nullptr);
    // Writes tnext, the amounts, catid, notes, typeid, stype, hold and tend; not the key nor the category name.
    bool WriteSchedule(const TSchedule& schedule, Dataset* dataset = nullptr);

    // Stores a new schedule; its id becomes the atid the database gave it. False when not connected.
    bool InsertSchedule(TSchedule& schedule);
    // Rewrites the stored schedule schedule.id and its row in quSchedule. False when not connected or when
    // the schedule is not stored.
    bool UpdateSchedule(const TSchedule& schedule);
    // Removes the schedule; transactions made from it keep their atid. Nothing happens when not connected.
    void DeleteSchedule(int atid);
    // Removes the schedules together, all or none (one SQL transaction); ids of 0 or less are skipped. Returns
    // how many were removed; 0 when not connected. Transactions made from them keep their atid.
    int DeleteSchedules(const QVector<int>& atids);

    // "Save & Process" of a held or "Random" schedule: one transaction dated at the schedule's day, the day of a
    // held schedule moved on to its next one (not past its end), the schedule stored (inserted when new) and the
    // transaction added with its link, all in one SQL transaction. False when not connected or the schedule is
    // not stored; nothing is stored then.
    bool ProcessScheduleNow(TSchedule& schedule, bool isNew);
    // A transaction from the schedule: date, type, amounts, category and notes, linked by atid.
    static void ScheduleToTransaction(const TSchedule& schedule, TTransaction& transaction);
    // A new "Random" schedule without end or hold from a transaction or schedule; the id is kept.
    static void ScheduleFromTemplate(const TBaseTransaction& source, TSchedule& schedule);
    // The schedule dialog's values: kind and category are list positions; a null endDay means no end.
    void SetScheduleFromDialog(TSchedule& schedule, int typeId, bool hold, const QString& notes, double amount,
                               int categoryPosition, int kindPosition, const QDate& endDay, const QDate& startDay);

    // Requeries the list (opens it when closed) and returns to the schedule atid, the current one for 0, none
    // for a negative value. Only when connected.
    void RefreshScheduleList(int atid);

    // Hands every due occurrence of the schedule atid, from its next day up to today and never after its
    // end, to the sink. "Random" and held schedules have none. Returns how many; 0 when atid is not stored.
    int CollectScheduleOccurrences(int atid, const OccurrenceSink& sink);
    // The same for one schedule (atid > 0) or for all of them in stored order (atid 0). The schedules' next
    // days do not move; ProcessOccurrence moves them.
    int CollectDueOccurrences(int atid, const OccurrenceSink& sink);
    // Adds the occurrence as a transaction and moves its schedule's next day to the day after the occurrence
    // when that is later than the stored one. False when not connected or the transaction was not added.
    bool ProcessOccurrence(TTransaction& occurrence);
    // Offers the due occurrences of one schedule (atid > 0) or all of them (0) for approval and processes
    // the checked ones together: either all of them and their schedules' new next days are stored, or none.
    // Returns the number processed; 0 when nothing was due or the user cancelled.
    int ApproveDueOccurrences(int atid);

    // ExpectedIncome and ExpectedExpense for the months from PeriodFrom to the day before PeriodTo, over the
    // rows of quSchedule (opened when closed), every row whatever the search filter. Only when connected.
    void ComputeExpectedTotals();

    // quSchedule's record filter: the schedules' search text (SearchTexts[3]) against category name as shown,
    // notes and amounts.
    bool quScheduleFilterRecord(const Dataset& dataset, int sourceRow) const;

private:
    void prepareScheduleQuery();
    int collectFrom(const TSchedule& schedule, const QDate& today, const OccurrenceSink& sink) const;

    DataContext& m_ctx;
    CategoryStore& m_categories;
    TransactionStore& m_transactions;
};
