#include "framework/gkro/scene/Animator.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS_NO_FACTORY(Animator, BaseRefObject, "tw::GKro::Animator")

}  // namespace GKro
}  // namespace tw
