// The Direct3D 8 object: only the adapter's identity, which the hardware test asks for.

#include "platform/Direct3D.h"

#include "platform/direct3d/Renderer.h"

namespace {

class Direct3D8 final : public IDirect3D8 {
public:
    explicit Direct3D8(Platform::RendererIdentity identity) : mIdentity(std::move(identity)) {}

    UINT GetAdapterCount() override { return 1; }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* identifier) override
    {
        if (adapter != 0 || identifier == nullptr)
            return DDERR_INVALIDPARAMS;
        *identifier = D3DADAPTER_IDENTIFIER8{};
        Platform::CopyText(identifier->Driver, mIdentity.driver);
        Platform::CopyText(identifier->Description, mIdentity.description);
        identifier->DeviceIdentifier = mIdentity.deviceGuid;
        return D3D_OK;
    }

private:
    Platform::RendererIdentity mIdentity;
};

}  // namespace

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    Platform::RendererIdentity identity = Platform::GetRendererIdentity();
    if (!identity.valid)
        return nullptr;
    return new Direct3D8(std::move(identity));
}
