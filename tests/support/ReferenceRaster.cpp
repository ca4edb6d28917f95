/*
 * Rasterises one triangle and passes each covered pixel to a callback. Corners are shifted half a
 * pixel and sorted by Y. w = 1/z and each value times w get constant gradients over X and Y. Each
 * row's span runs between a left and a right edge and is cut into 16-pixel runs plus a shorter
 * tail; run endpoints are divided by w into 16.16 fixed point and stepped linearly inside.
 * coverage turns the visited pixels into a mask.
 */
#include "ReferenceRaster.h"

#include <cmath>

namespace {

struct Vtx {
    float X, Y, w;
    std::vector<float> qw;
};

int32_t fixedOf(float value) { return static_cast<int32_t>(value); }

// Depth is 65536/w truncated and capped at the uint32 maximum; e.g. w 0.5 gives 131072.
float mediumDepthOf(float w)
{
    float q = 65536.0f / w;
    if (q >= 4294967296.0f)
        return 4294967295.0f;
    return static_cast<float>(static_cast<uint32_t>(q));
}

}  // namespace

bool ReferenceRaster::fill(const ReferenceCorner corners[3], const std::function<void(const ReferencePixel&)>& visit)
{
    // The channel count comes from corner 0, so every corner needs at least as many values.
    const size_t K = corners[0].values.size();
    Vtx v[3];
    for (int i = 0; i < 3; ++i) {
        // Values are carried as value·w so that they vary linearly across the screen.
        v[i].w = 1.0f / corners[i].z;
        for (size_t k = 0; k < K; ++k)
            v[i].qw.push_back(v[i].w * corners[i].values[k]);
        v[i].X = corners[i].x + 0.5f;
        v[i].Y = corners[i].y + 0.5f;
    }
    if (v[0].Y > v[1].Y)
        std::swap(v[0], v[1]);
    if (v[2].Y < v[0].Y)
        std::swap(v[0], v[2]);
    if (v[2].Y < v[1].Y)
        std::swap(v[1], v[2]);
    const Vtx& P = v[0];
    const Vtx& Q = v[1];
    const Vtx& R = v[2];

    // D is twice the signed area; a collinear triangle draws nothing and returns false.
    float D = (R.X - P.X) * (Q.Y - P.Y) - (Q.X - P.X) * (R.Y - P.Y);
    if (D == 0.0f)
        return false;
    float inv = 1.0f / D;

    // Channel 0 of these arrays is w, then the K channels.
    std::vector<float> PV, QV, RV;
    PV.push_back(P.w);
    QV.push_back(Q.w);
    RV.push_back(R.w);
    for (size_t k = 0; k < K; ++k) {
        PV.push_back(P.qw[k]);
        QV.push_back(Q.qw[k]);
        RV.push_back(R.qw[k]);
    }
    const size_t N = K + 1;
    std::vector<float> ddx(N), ddy(N);
    for (size_t c = 0; c < N; ++c) {
        ddx[c] = ((Q.Y - P.Y) * (RV[c] - PV[c]) - (R.Y - P.Y) * (QV[c] - PV[c])) * inv;
        ddy[c] = ((R.X - P.X) * (QV[c] - PV[c]) - (Q.X - P.X) * (RV[c] - PV[c])) * inv;
    }

    float sPQ = 0, sPR = 0, sQR = 0;
    if (Q.Y > P.Y)
        sPQ = (Q.X - P.X) / (Q.Y - P.Y);
    if (R.Y > P.Y)
        sPR = (R.X - P.X) / (R.Y - P.Y);
    if (R.Y > Q.Y)
        sQR = (R.X - Q.X) / (R.Y - Q.Y);
    // flag is true when the long edge P–R lies on the right, so the left edge is P–Q and then Q–R.
    // A flat top or flat bottom is decided by the X order of its flat pair.
    bool flag;
    if (P.Y == Q.Y)
        flag = Q.X < P.X;
    else
        flag = sPR > sPQ;
    if (R.Y == Q.Y)
        flag = R.X > Q.X;

    // The prestep is 1 minus the fraction of the start Y; e.g. P.Y 3.25 gives row 3 and pP 0.75.
    int iP = (int)P.Y, iQ = (int)Q.Y, iR = (int)R.Y;
    float pP = 1.0f - (P.Y - (float)iP);
    float pQ = 1.0f - (Q.Y - (float)iQ);

    float xLeft = 0, xRight = 0, slopeLeft = 0, slopeRight = 0;
    std::vector<float> left(N), leftStep(N);

    auto startLeft = [&](const std::vector<float>& from, float X, float slope, float pre) {
        slopeLeft = slope;
        for (size_t c = 0; c < N; ++c)
            leftStep[c] = slope * ddx[c] + ddy[c];
        xLeft = X + pre * slope;
        for (size_t c = 0; c < N; ++c)
            left[c] = from[c] + pre * leftStep[c];
    };

    // A row covers int(xLeft) up to, but not including, int(xRight); an empty or inverted span
    // draws nothing, but both edges still step.
    auto rows = [&](int yStart, int yEnd) {
        for (int y = yStart; y < yEnd; ++y) {
            int xs = (int)xLeft;
            int xe = (int)xRight;
            int n = xe - xs;
            if (n > 0) {
                float p = 1.0f - (xLeft - (float)xs);
                std::vector<float> val(N);
                for (size_t c = 0; c < N; ++c)
                    val[c] = left[c] + ddx[c] * p;
                std::vector<int32_t> q(K);
                // Multiplying by 65536/w turns each value·w back into a 16.16 value.
                float t = 65536.0f / val[0];
                for (size_t k = 0; k < K; ++k)
                    q[k] = fixedOf(val[1 + k] * t);
                float wPix = val[0];
                int x = xs;
                int runIndex = 0;
                while (n > 0) {
                    // Spans are cut into 16-pixel runs; the last 1..15 pixels form the tail.
                    int count = n > 15 ? 16 : n;
                    std::vector<float> endVal(N);
                    for (size_t c = 0; c < N; ++c) {
                        if (count == 16)
                            endVal[c] = val[c] + ddx[c] * 16.0f;
                        else
                            endVal[c] = val[c] + ddx[c] * (float)count;
                    }
                    float te = 65536.0f / endVal[0];
                    std::vector<int32_t> qe(K), dq(K);
                    for (size_t k = 0; k < K; ++k) {
                        qe[k] = fixedOf(endVal[1 + k] * te);
                        // The difference wraps in unsigned arithmetic. A full run divides by 16
                        // rounding down and a tail divides toward zero: -17 gives -2 over 16 but
                        // -3 over 5.
                        int32_t diff = (int32_t)((uint32_t)qe[k] - (uint32_t)q[k]);
                        dq[k] = count == 16 ? (int32_t)std::floor(diff / 16.0) : diff / count;
                    }
                    float runDepth = 65536.0f / endVal[0];
                    for (int i = 0; i < count; ++i) {
                        ReferencePixel px;
                        px.x = x + i;
                        px.row = y;
                        px.q.resize(K);
                        for (size_t k = 0; k < K; ++k)
                            px.q[k] = (int32_t)((uint32_t)q[k] + (uint32_t)i * (uint32_t)dq[k]);
                        px.mediumDepth = mediumDepthOf(wPix);
                        px.runDepth = runDepth;
                        // Only full runs are numbered; tail pixels get -1, while mediumDepth
                        // follows w stepped per pixel.
                        px.runIndex = count == 16 ? runIndex : -1;
                        visit(px);
                        wPix += ddx[0];
                    }
                    if (count == 16)
                        val = endVal;  // a tail ends the span, so only runs carry on
                    // Each run starts from the previous run's exact end value, so per-pixel
                    // rounding never carries over.
                    q = qe;
                    x += count;
                    n -= count;
                    ++runIndex;
                }
            }
            for (size_t c = 0; c < N; ++c)
                left[c] += leftStep[c];
            xLeft += slopeLeft;
            xRight += slopeRight;
        }
    };

    // With the long edge on the left, the right edge switches from P–Q to Q–R at row iQ.
    if (!flag) {
        startLeft(PV, P.X, sPR, pP);
        if (iP < iQ) {
            slopeRight = sPQ;
            xRight = P.X + pP * sPQ;
            rows(iP, iQ);
        }
        if (iQ < iR) {
            slopeRight = sQR;
            xRight = Q.X + pQ * sQR;
            rows(iQ, iR);
        }
    } else {
        // With the long edge on the right, the left edge and its channels restart from Q for the
        // lower half.
        slopeRight = sPR;
        xRight = P.X + pP * sPR;
        if (iP < iQ) {
            startLeft(PV, P.X, sPQ, pP);
            rows(iP, iQ);
        }
        if (iQ < iR) {
            startLeft(QV, Q.X, sQR, pQ);
            rows(iQ, iR);
        }
    }
    return true;
}

std::vector<uint8_t> ReferenceRaster::coverage(const ReferenceCorner corners[3], int width, int height)
{
    std::vector<uint8_t> mask(static_cast<size_t>(width) * height, 0);
    // The mask is row-major with 1 wherever a visited pixel lands inside width x height. It stays
    // all zero when fill rejects the triangle.
    fill(corners, [&](const ReferencePixel& p) {
        if (p.x >= 0 && p.x < width && p.row >= 0 && p.row < height)
            mask[static_cast<size_t>(p.row) * width + p.x] = 1;
    });
    return mask;
}
