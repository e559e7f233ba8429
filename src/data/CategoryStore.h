#pragma once

class Tdm;

class CategoryStore {
public:
    explicit CategoryStore(Tdm& dm) : m_dm(dm) {}
    virtual ~CategoryStore() = default;
    CategoryStore(const CategoryStore&) = delete;
    CategoryStore& operator=(const CategoryStore&) = delete;

private:
    Tdm& m_dm;
};
