// Installs the campaign into the application shell: the progress model's hooks and the campaign
// map's scene (the program and the tests call it).
#pragma once

void registerCampaignScreens();
