// CCActionCamera.
#include "engine/actions/CCActionCamera.h"

#include "engine/actions/CCReverseTime.h"
#include "engine/runtime/CCCamera.h"
#include "engine/runtime/CCNode.h"

namespace engine {

void CCActionCamera::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    CCCamera* camera = target->getCamera();
    camera->getCenterXYZ(&m_fCenterXOrig, &m_fCenterYOrig, &m_fCenterZOrig);
    camera->getEyeXYZ(&m_fEyeXOrig, &m_fEyeYOrig, &m_fEyeZOrig);
    camera->getUpXYZ(&m_fUpXOrig, &m_fUpYOrig, &m_fUpZOrig);
}

CCActionInterval* CCActionCamera::reverse()
{
    return CCReverseTime::create(this);
}

} // namespace engine
