#pragma once

#include <cstddef>
#include <xercesc/framework/MemoryManager.hpp>

// The XML library's memory for one parse, held to a budget: past it the
// next allocation throws the library's OutOfMemoryException, which ends the
// parse. It bounds what no single callback sees grow, such as an entity
// expanded a thousand times inside one attribute value, or defaulted
// attributes copied into every element.
class ParseBudget : public xercesc::MemoryManager {
  public:
    explicit ParseBudget(std::size_t limit);

    // The budget holds only between Arm and Disarm, so that lookups on a
    // loaded document never fail.
    void Arm();
    void Disarm() { m_armed = false; }
    // Whether an allocation was refused for the budget since Arm.
    bool Exceeded() const { return m_exceeded; }

    xercesc::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* p) override;

  private:
    const std::size_t m_limit;
    std::size_t m_inUse = 0;
    bool m_armed = false;
    bool m_exceeded = false;
};
