#pragma once

/// Names the button whose action is running, so that only that one shows progress.
enum class TerminalButton { come, leave, pause, account, week, correction };
