#pragma once

class Tdm;

class TransactionStore {
public:
    explicit TransactionStore(Tdm& dm) : m_dm(dm) {}
    virtual ~TransactionStore() = default;
    TransactionStore(const TransactionStore&) = delete;
    TransactionStore& operator=(const TransactionStore&) = delete;

private:
    Tdm& m_dm;
};
