/*
 * Keeps the process-wide membership switch in one atomic; each release store pairs with the
 * acquire load on other threads.
 */
#include "membership/membershipflag.h"

#include <atomic>

namespace {

std::atomic<bool> membershipOn{false};

} // namespace

bool MembershipOn()
{
    return membershipOn.load(std::memory_order_acquire);
}

void SetMembershipOn(bool on)
{
    membershipOn.store(on, std::memory_order_release);
}
