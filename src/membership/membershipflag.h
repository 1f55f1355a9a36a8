#pragma once

// Whether the membership services are on in this process: false until the
// Welcome Screen has asked the services (QueryMembershipStatus), then its
// answer. Safe to read from any thread.
bool MembershipOn();
void SetMembershipOn(bool on);
