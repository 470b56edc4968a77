#include "framework/gkro/ui/Layoutable.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(Layoutable, ::tw::BaseRefObject, "tw::GKro::Layoutable")

}  // namespace GKro
}  // namespace tw
