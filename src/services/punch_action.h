#pragma once

/// The three live bookings an employee can make at the terminal: "Kommt", "Geht" and "Pause".
enum class PunchAction { come, leave, pause };
