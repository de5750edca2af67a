// CCCamera: a node's optional look-at camera. The node multiplies its view matrix into the
// model-view matrix about the node's anchor point; camera actions move it.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCString;

class CCCamera : public CCObject
{
  public:
    CCCamera();
    ~CCCamera() override;

    // The default eye z, FLT_EPSILON.
    static float getZEye();

    bool init();
    // Back to eye (0, 0, FLT_EPSILON), center (0, 0, 0), up (0, 1, 0), clean.
    void restore();
    CCString* description();

    void setEyeXYZ(float x, float y, float z);
    void setCenterXYZ(float x, float y, float z);
    void setUpXYZ(float x, float y, float z);
    void getEyeXYZ(float* x, float* y, float* z) const;
    void getCenterXYZ(float* x, float* y, float* z) const;
    void getUpXYZ(float* x, float* y, float* z) const;

    bool isDirty() const { return m_bDirty; }
    void setDirty(bool dirty) { m_bDirty = dirty; }

    // Rebuilds the view matrix when dirty, then multiplies it into the model-view matrix.
    void locate();

    // The cached view matrix, column-major.
    const float* getLookupMatrix() const { return m_fLookupMatrix; }

  private:
    float m_fEyeX, m_fEyeY, m_fEyeZ;
    float m_fCenterX, m_fCenterY, m_fCenterZ;
    float m_fUpX, m_fUpY, m_fUpZ;
    bool m_bDirty;
    float m_fLookupMatrix[16];
};

} // namespace engine
