#include "config/parse_budget.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

namespace {
// Each block carries its size in front, aligned for anything.
constexpr std::size_t kHeader = alignof(std::max_align_t);
}  // namespace

ParseBudget::ParseBudget(std::size_t limit) : m_limit(limit) {}

void ParseBudget::Arm() {
    m_armed = true;
    m_exceeded = false;
}

xercesc::MemoryManager* ParseBudget::getExceptionMemoryManager() {
    // An exception may outlive the loader that owns this budget.
    return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* ParseBudget::allocate(XMLSize_t size) {
    if (m_armed && size > m_limit - std::min(m_inUse, m_limit)) {
        m_exceeded = true;
        throw xercesc::OutOfMemoryException();
    }
    void* block = ::operator new(kHeader + size, std::nothrow);
    // The library expects its own exception for memory it cannot have.
    if (!block) throw xercesc::OutOfMemoryException();
    *static_cast<std::size_t*>(block) = size;
    m_inUse += size;
    return static_cast<char*>(block) + kHeader;
}

void ParseBudget::deallocate(void* p) {
    if (!p) return;
    void* block = static_cast<char*>(p) - kHeader;
    m_inUse -= *static_cast<std::size_t*>(block);
    ::operator delete(block);
}
