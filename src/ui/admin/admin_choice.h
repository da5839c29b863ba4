#pragma once

/// What the administrator chose in the admin menu.
enum class AdminChoice { settings, exit };
