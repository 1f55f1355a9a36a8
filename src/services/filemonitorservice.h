#pragma once

// Has the suite's file-monitor service enabled to start automatically, then
// started, through the platform's service manager. Neither step is waited
// for nor checked.
void StartFileMonitorService();
