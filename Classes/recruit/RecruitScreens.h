#pragma once

// Installs the recruitment bar as the popup of the bar view.
void registerRecruitScreens();
