#pragma once

// Skeletal animation.
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureData.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/armature/Bone.h"
