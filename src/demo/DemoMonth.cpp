/*
 * Builds one month of demo transaction rows and appends them to the caller's vector. planMonth
 * runs a MonthPlanner, which first adds the month's fixed bills and income on set days, then trims
 * or pads the new rows to the month's quota with everyday rows drawn by seasonal weight. Every
 * amount starts in cents at today's prices and goes through scaled with the month's price level.
 * Every row's notes point into one shared set of text pools built on first use. The DemoRandom
 * passed in supplies every draw, so the order of calls decides which value each row receives.
 */
#include "demo/DemoBudgetParts.h"

#include <QDate>

#include <algorithm>
#include <initializer_list>

namespace DemoBudgetParts {

namespace {

using Notes = std::vector<QString>;

// Converts each UTF-8 literal once into a QString, keeping the given order.
Notes notes(std::initializer_list<const char*> texts) {
    Notes result;
    for (const char* text : texts)
        result.push_back(QString::fromUtf8(text));
    return result;
}

// The notes texts are made once, so a million rows do not build a million strings.
struct NotePools {
    Notes rent = notes({"Rent - Maple Court Apt. 4B"});
    Notes salary = notes({"Salary - Acme Corp."});
    Notes electricity = notes({"Electricity - City Power & Light"});
    Notes gas = notes({"Gas heating - Northern Gas Co."});
    Notes water = notes({"Water & sewer - City Utilities"});
    Notes phone = notes({"Internet & mobile - Comcast"});
    Notes streaming = notes({"Netflix"});
    Notes interest = notes({"Savings interest - Ally Bank"});
    Notes carInsurance = notes({"Car insurance - State Farm, yearly"});
    Notes homeInsurance = notes({"Renter's insurance - Lemonade, yearly"});
    Notes bonus = notes({"Year-end bonus - Acme Corp."});
    Notes groceries = notes({"Trader Joe's", "Whole Foods Market", "Aldi", "Costco", "Safeway", "Kroger",
                             "Farmers' market", "Corner deli", "Lidl", "Sprouts Farmers Market"});
    Notes restaurants =
        notes({"Luigi's Pizzeria", "Thai Orchid", "Chipotle", "Olive Garden", "Sushi night with friends", "McDonald's",
               "Brunch at The Daily Grind", "Taco Tuesday", "Panda Express", "Anniversary dinner"});
    Notes coffee = notes(
        {"Starbucks", "Dunkin'", "Blue Bottle Coffee", "Vending machine", "Bagels for the office", "Peet's Coffee"});
    Notes fuel = notes({"Shell", "Chevron", "BP", "Exxon", "Costco gas", "Speedway"});
    Notes transport =
        notes({"Metro card top-up", "Uber", "Lyft", "Parking downtown", "Bus ticket", "Toll road", "Car wash"});
    Notes household = notes({"Target", "IKEA", "Home Depot", "Bed Bath & Beyond", "Light bulbs and batteries", "Lowe's",
                             "Cleaning supplies"});
    Notes clothing =
        notes({"Old Navy", "Macy's", "H&M", "Kids' shoes", "Winter jacket", "Nordstrom Rack", "Levi's jeans"});
    Notes entertainment = notes(
        {"Movie tickets", "Concert tickets", "Steam game", "Bowling", "Barnes & Noble", "Mini golf", "Museum entry"});
    Notes health = notes({"CVS Pharmacy", "Walgreens", "Doctor's co-pay", "Dentist co-pay", "Vitamins", "Eye exam"});
    Notes personalCare = notes({"Haircut", "Sephora", "Nail salon", "Shampoo and toiletries"});
    Notes gifts = notes(
        {"Birthday present for Mom", "Wedding gift", "Christmas presents", "Flowers", "Gift card", "Baby shower gift"});
    Notes pets = notes({"Petco", "Vet visit", "Dog food", "Cat litter", "Chewy order"});
    Notes kids = notes({"School lunch account", "Soccer club fee", "Toys", "Field trip", "Art supplies", "Babysitter"});
    Notes travel = notes({"Southwest Airlines", "Marriott hotel", "Airbnb", "Rental car - Hertz", "Weekend at the lake",
                          "Train tickets"});
    Notes refunds = notes({"Refund - Amazon return", "Refund - Macy's", "Refund - Target", "Refund - Best Buy",
                           "Returned shoes", "Price adjustment - Costco"});
    Notes noCategory = notes({"ATM withdrawal", "Cash", "Venmo to Alex", "Check #1042", "PayPal transfer"});
    Notes sideIncome = notes({"Sold bike on Craigslist", "Tutoring", "eBay sale", "Freelance design job", "Yard sale"});
};

// Built on the first call and kept until the program ends, so the pointers that rows keep to its
// texts stay valid after the planner is gone.
const NotePools& pools() {
    static const NotePools pools;
    return pools;
}

// Percent of the yearly average, January first: heating peaks in winter, electricity in winter and summer.
constexpr int ElectricitySeason[12] = {135, 125, 105, 90, 85, 105, 130, 130, 100, 90, 105, 130};
// Same scale as the table above: 100 is the yearly average, so April's 110 raises a gas bill by a
// tenth.
constexpr int GasSeason[12] = {260, 230, 170, 110, 60, 35, 30, 30, 45, 100, 180, 240};
constexpr int WaterSeason[12] = {90, 90, 95, 100, 110, 125, 135, 135, 115, 100, 95, 90};

// The kinds of everyday row addEverydayRow can draw; EverydayCount only counts them and bounds the
// loops in drawKind.
enum Everyday {
    Grocery,
    Restaurant,
    CoffeeBreak,
    FuelUp,
    Ride,
    HouseholdItem,
    ClothingItem,
    Outing,
    Pharmacy,
    Care,
    Present,
    PetSupply,
    KidsExpense,
    Trip,
    Refund,
    NoCategory,
    SideJob,
    EverydayCount
};

// How often each kind of everyday transaction comes in the month, relative to the others.
int weight(Everyday kind, int month) {
    // Months run 1 to 12. In January the weights add up to 99, of which groceries take 30, so
    // about three draws in ten are groceries.
    switch (kind) {
    case Grocery:
        return month == 12 ? 40 : 30;
    case Restaurant:
        return month == 12 ? 13 : 10;
    case CoffeeBreak:
        return 12;
    case FuelUp:
        return month >= 6 && month <= 8 ? 9 : 8;
    case Ride:
        return 6;
    case HouseholdItem:
        return 5;
    case ClothingItem:
        return month >= 11 ? 7 : 4;
    case Outing:
        return 4;
    case Pharmacy:
        return month <= 2 ? 4 : 3;
    case Care:
        return 2;
    case Present:
        return month == 12 ? 10 : month == 11 ? 3 : 1;
    case PetSupply:
        return 3;
    case KidsExpense:
        return month == 9 ? 5 : 3;
    case Trip:
        return month >= 6 && month <= 8 ? 4 : 1;
    case Refund:
        return month == 1 ? 4 : 2; // the returns after Christmas
    case NoCategory:
    case SideJob:
    case EverydayCount:
        break;
    }
    return 1;
}

// Cents at today's prices to cents at the month's prices; never below a cent.
qint64 scaled(qint64 cents, qint64 priceLevel) {
    // priceLevel is in hundredths of a percent, 10000 meaning today's prices, and adding 5000
    // rounds to the nearest cent. For example 10000 cents at level 9750 gives (97500000 + 5000) /
    // 10000 = 9750, while 1 cent at level 4000 rounds to 0 and is raised to 1.
    return std::max<qint64>(1, (cents * priceLevel + 5000) / 10000);
}

// Holds only references, so the month, ids, random source and vector must outlive it; rows are
// appended, never replaced.
class MonthPlanner {
public:
    MonthPlanner(const DemoMonth& month, const CategoryIds& ids, DemoRandom& random, std::vector<DemoRow>& rows)
        : m_month(month)
        , m_ids(ids)
        , m_random(random)
        , m_rows(rows) {}

    void plan() {
        // Rows already in the vector before the call are left alone; only those from first onwards
        // count toward the quota.
        const std::size_t first = m_rows.size();
        addFixedRows();
        // A month too thin for all its bills keeps the most important ones (they come first).
        const std::size_t quota = std::size_t(std::max(0, m_month.quota));
        if (m_rows.size() - first > quota)
            m_rows.resize(first + quota);
        // Everyday rows top up whatever the fixed rows left, until the month holds exactly its
        // quota of new rows.
        while (m_rows.size() - first < quota)
            addEverydayRow();
    }

private:
    // Type 1 puts the amount in outflow, and any other type (2 for income, 3 for refunds) puts it
    // in inflow. A day past lastDay, as in a month cut short, drops the row silently, so a month
    // ending on the 10th gets no mid-month salary.
    void add(int day, int typeId, int catid, qint64 cents, const Notes& pool) {
        if (day > m_month.lastDay)
            return;
        DemoRow row;
        row.day = day;
        row.typeId = typeId;
        row.catid = catid;
        (typeId == 1 ? row.outflow : row.inflow) = cents;
        // The row keeps a pointer to the picked text rather than a copy, which is why the pools
        // must stay alive.
        row.notes = &m_random.pick(pool);
        m_rows.push_back(row);
    }

    void addFixedRows() {
        // The order of the add calls below is the order plan cuts from. Rent rounds to the nearest
        // 500 cents and never goes below 500: a scaled 123456 gives (123456 + 250) / 500 * 500 =
        // 123500.
        const NotePools& p = pools();
        const int month = m_month.month;
        // The interest row uses the calendar month's last day, not lastDay, so it is dropped in a
        // month that stops early.
        const int lastOfMonth = QDate(m_month.year, month, 1).daysInMonth();
        const qint64 level = m_month.priceLevel;
        const qint64 salary = scaled(SalaryCents, level);
        // Rent moves in whole five-dollar steps, the phone plan ends in 99 cents.
        add(1, 1, m_ids[Rent], std::max<qint64>(500, (scaled(RentCents, level) + 250) / 500 * 500), p.rent);
        // The salary on the 16th is added before the one on the 1st, so a two-row quota keeps rent
        // and the 16th's pay.
        add(16, 2, m_ids[Salary], salary, p.salary);
        add(1, 2, m_ids[Salary], salary, p.salary);
        // Seasonal tables are indexed by month - 1, so month must be 1 to 12. The draw is
        // multiplied by the percentage before the division by 100, so little is lost to integer
        // division.
        add(8, 1, m_ids[Utilities],
            scaled(m_random.aroundMiddle(6500, 10500) * ElectricitySeason[month - 1] / 100, level), p.electricity);
        // At level 9750, 12900 scales to 12578, is cut to 12500 and becomes 12599.
        add(5, 1, m_ids[PhoneInternet], scaled(12900, level) / 100 * 100 + 99, p.phone);
        add(12, 1, m_ids[Utilities], scaled(m_random.aroundMiddle(4500, 7500) * GasSeason[month - 1] / 100, level),
            p.gas);
        if (month % 2 == 1)
            add(20, 1, m_ids[Utilities],
                scaled(m_random.aroundMiddle(4500, 7000) * WaterSeason[month - 1] / 100, level), p.water);
        add(14, 1, m_ids[Entertainment], scaled(1599, level), p.streaming);
        add(lastOfMonth, 2, m_ids[Interest], scaled(m_random.between(50, 2500), level), p.interest);
        if (month == 3)
            add(10, 1, m_ids[Insurance], scaled(m_random.aroundMiddle(112000, 124000), level), p.carInsurance);
        if (month == 9)
            add(22, 1, m_ids[Insurance], scaled(m_random.aroundMiddle(38000, 46000), level), p.homeInsurance);
        if (month == 12)
            add(18, 2, m_ids[Bonus], scaled(m_random.aroundMiddle(150000, 300000), level), p.bonus);
    }

    // Walks the running sum of weights. With January's total of 99, draws 0 to 29 give Grocery and
    // draw 30 gives Restaurant.
    Everyday drawKind() {
        int total = 0;
        for (int kind = 0; kind < EverydayCount; ++kind)
            total += weight(Everyday(kind), m_month.month);
        int draw = int(m_random.between(0, total - 1));
        for (int kind = 0; kind < EverydayCount; ++kind) {
            draw -= weight(Everyday(kind), m_month.month);
            if (draw < 0)
                return Everyday(kind);
        }
        return Grocery;
    }

    void addEverydayRow() {
        const NotePools& p = pools();
        const Everyday kind = drawKind();
        // One day is drawn for the row whatever its kind; the rows are put in day order after
        // planning.
        const int day = int(m_random.between(1, m_month.lastDay));
        const qint64 level = m_month.priceLevel;
        // Every kind but Grocery, Refund, NoCategory and SideJob goes through spend, as an outflow
        // of type 1 into the kind's category.
        auto spend = [&](Role role, qint64 lo, qint64 hi, const Notes& pool) {
            add(day, 1, m_ids[role], scaled(m_random.aroundMiddle(lo, hi), level), pool);
        };
        switch (kind) {
        case Grocery:
            // The holiday shopping makes December's baskets bigger as well as more frequent.
            add(day, 1, m_ids[Groceries],
                scaled(m_random.aroundMiddle(1500, 12000) * (m_month.month == 12 ? 120 : 100) / 100, level),
                p.groceries);
            break;
        case Restaurant:
            spend(Restaurants, 1800, 9500, p.restaurants);
            break;
        case CoffeeBreak:
            spend(Coffee, 350, 950, p.coffee);
            break;
        case FuelUp:
            spend(Fuel, 3500, 7500, p.fuel);
            break;
        case Ride:
            spend(Transport, 275, 4000, p.transport);
            break;
        case HouseholdItem:
            spend(Household, 800, 12000, p.household);
            break;
        case ClothingItem:
            spend(Clothing, 2000, 18000, p.clothing);
            break;
        case Outing:
            spend(Entertainment, 1000, 8000, p.entertainment);
            break;
        case Pharmacy:
            spend(Health, 1500, 15000, p.health);
            break;
        case Care:
            spend(PersonalCare, 1200, 6500, p.personalCare);
            break;
        case Present:
            spend(Gifts, 1500, 12000, p.gifts);
            break;
        case PetSupply:
            spend(Pets, 1200, 9000, p.pets);
            break;
        case KidsExpense:
            spend(Kids, 1000, 11000, p.kids);
            break;
        case Trip:
            spend(Travel, 8000, 90000, p.travel);
            break;
        case Refund: {
            // A refund is type 3, so add books it as inflow, against one of these five spending
            // categories.
            static constexpr Role Returned[] = {Clothing, Household, Groceries, Entertainment, Kids};
            const Role role = Returned[m_random.between(0, 4)];
            add(day, 3, m_ids[role], scaled(m_random.aroundMiddle(1000, 12000), level), p.refunds);
            break;
        }
        // Category id 0 leaves the row without a category. The 1 to 10 twenties are at today's
        // prices and are scaled like the rest, so older months show amounts that are no longer
        // round.
        case NoCategory:
            // Cash comes out of the machine in twenties.
            add(day, 1, 0, scaled(m_random.between(1, 10) * 2000, level), p.noCategory);
            break;
        case SideJob:
        // EverydayCount is never drawn; it shares this case only so that the switch covers every
        // value.
        case EverydayCount:
            add(day, 2, m_ids[SideIncome], scaled(m_random.aroundMiddle(2000, 40000), level), p.sideIncome);
            break;
        }
    }

    const DemoMonth& m_month;
    const CategoryIds& m_ids;
    DemoRandom& m_random;
    std::vector<DemoRow>& m_rows;
};

} // namespace

void planMonth(const DemoMonth& month, const CategoryIds& ids, DemoRandom& random, std::vector<DemoRow>& rows) {
    MonthPlanner(month, ids, random, rows).plan();
}

} // namespace DemoBudgetParts
