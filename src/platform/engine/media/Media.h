#pragma once
// Animation, sound, cameras, renderers, particles and lights in one include. Headless:
// they hold data and record what they would do; nothing is drawn or heard.

#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AnimatorController.h"
#include "platform/engine/media/AudioClip.h"
#include "platform/engine/media/AudioLog.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/Light.h"
#include "platform/engine/media/Material.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/engine/Ray.h"
#include "platform/engine/media/Renderer.h"
#include "platform/engine/media/Screen.h"
