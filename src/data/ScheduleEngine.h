#pragma once

class Tdm;

class ScheduleEngine {
public:
    explicit ScheduleEngine(Tdm& dm) : m_dm(dm) {}
    virtual ~ScheduleEngine() = default;
    ScheduleEngine(const ScheduleEngine&) = delete;
    ScheduleEngine& operator=(const ScheduleEngine&) = delete;

private:
    Tdm& m_dm;
};
