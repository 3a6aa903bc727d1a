#include "kit/QuaternionUtil.h"

glm::quat QuaternionUtil::ShortestRotation(const glm::quat& to, const glm::quat& from) {
    const glm::quat near = glm::dot(to, from) < 0.0f ? -from : from;
    return to * glm::inverse(near);
}
