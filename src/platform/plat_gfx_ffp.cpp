// Direct3D's fixed-function pipeline as generated GLSL: transform and vertex
// blending, lighting with Direct3D's attenuation, range and material colour
// sources, texture-stage operations and the alpha test.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/plat_gfx_internal.h"

namespace {

// Formats one piece into a fixed buffer, so a single call adds at most 511 characters and anything
// longer is cut off. Long constant blocks are appended with += instead. The format attribute lets
// the compiler check the arguments against the format.
void Add(std::string &s, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void Add(std::string &s, const char *fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    s += buf;
}

// Picks the GLSL name for a material colour: 1 and 2 select the vertex colours, anything else the
// given uniform. The result is pasted in as text, so a key may select a vertex colour only when
// its layout declares that input.
const char *ColourSource(int src, const char *material)
{
    return src == 1 ? "aColour0" : src == 2 ? "aColour1" : material;
}

// Builds the vertex shader as text. The key's choices are made here, while generating, so the
// shader holds only the paths this key needs. The names written here must match those
// Gl9BuildProgram looks up, and the outputs must match the inputs FragmentSource declares.
std::string VertexSource(const Gl9ProgramKey &k)
{
    const Gl9VertexLayout &l = k.layout;
    std::string s = "#version 450\n";
    Add(s, "layout(location=%d) in vec4 aPos;\n", GL9_ATTR_POSITION);
    if (l.weights)
        Add(s, "layout(location=%d) in vec4 aWeight;\n", GL9_ATTR_WEIGHT);
    if (l.hasIndices)
        Add(s, "layout(location=%d) in vec4 aIndices;\n", GL9_ATTR_INDICES);
    if (l.hasNormal)
        Add(s, "layout(location=%d) in vec3 aNormal;\n", GL9_ATTR_NORMAL);
    if (l.hasColour0)
        Add(s, "layout(location=%d) in vec4 aColour0;\n", GL9_ATTR_COLOR0);
    if (l.hasColour1)
        Add(s, "layout(location=%d) in vec4 aColour1;\n", GL9_ATTR_COLOR1);
    if (l.hasPsize)
        Add(s, "layout(location=%d) in float aPsize;\n", GL9_ATTR_PSIZE);
    for (int i = 0; i < 8; i++)
        if (l.texDims[i])
            Add(s, "layout(location=%d) in vec4 aTex%d;\n", GL9_ATTR_TEX0 + i, i);
    s += "uniform mat4 uWV[4];\nuniform mat3 uNM[4];\nuniform mat4 uProj;\nuniform vec4 uViewport;\n"
         "uniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;\nuniform float uMatPower;\n"
         "uniform vec4 uAmbient;\nuniform vec4 uLDiffuse[8], uLSpecular[8], uLAmbient[8], uLAtt[8];\n"
         "uniform vec3 uLPos[8], uLDir[8], uLSpot[8];\nuniform vec4 uPoint;\nuniform vec3 uPointScale;\n";
    // Flat shading applies to the two colours only; texture coordinates stay interpolated.
    // FragmentSource puts the same qualifier on its inputs.
    const char *q = k.flat ? "flat " : "";
    Add(s, "%sout vec4 vDiffuse;\n%sout vec4 vSpecular;\n", q, q);
    for (int i = 0; i < GL9_STAGES && k.stages[i].colorOp; i++)
        Add(s, "out vec4 vTex%d;\n", i);
    s += "void main() {\n";
    if (l.pretransformed) {
        // Turns window coordinates into clip space. The half pixel moves Direct3D's pixel centres,
        // at whole numbers, onto GL's, at .5: with a viewport at 0 and 1024 wide, x = -0.5 lands
        // on -1 and x = 1023.5 on 1. Y is flipped. Dividing the whole vector by rhw makes w =
        // 1/rhw, so the position survives the perspective divide while texture coordinates are
        // still interpolated with perspective. An rhw of 0 is read as 1.
        s += "  float rhw = aPos.w == 0.0 ? 1.0 : aPos.w;\n"
             "  vec2 ndc = vec2((aPos.x + 0.5 - uViewport.x) * 2.0 / uViewport.z - 1.0,\n"
             "                  1.0 - (aPos.y + 0.5 - uViewport.y) * 2.0 / uViewport.w);\n"
             "  gl_Position = vec4(ndc, aPos.z, 1.0) / rhw;\n"
             "  vec3 P = vec3(0.0);\n";
    } else {
        s += "  vec4 p = vec4(aPos.xyz, 1.0);\n";
        // Without a normal n stays zero, so every diffuse and specular term comes out 0 and only
        // ambient and emissive light remain.
        const char *nrm = l.hasNormal ? "aNormal" : "vec3(0.0)";
        if (k.blendMatrices) {
            int n = k.blendMatrices;
            // Only n - 1 weights are read from the vertex; the last is what remains to 1. With
            // three matrices and weights 0.5 and 0.3, the third matrix gets 0.2.
            s += "  float w[4];\n  float rest = 1.0;\n";
            for (int i = 0; i < n - 1; i++)
                Add(s, "  w[%d] = aWeight[%d]; rest -= w[%d];\n", i, i, i);
            Add(s, "  w[%d] = rest;\n", n - 1);
            s += "  vec4 pe = vec4(0.0);\n  vec3 n = vec3(0.0);\n";
            for (int i = 0; i < n; i++) {
                char idx[64];
                // Indices stored as a colour arrive scaled to 0..1, so byte 2 reads as 2/255 and
                // is multiplied back by 255. Adding 0.5 before the conversion to int rounds
                // instead of truncating, and the clamp keeps the index inside the four-element uWV
                // and uNM arrays.
                if (k.indexedBlend && l.hasIndices)
                    snprintf(idx, sizeof idx, "clamp(int(aIndices[%d]%s + 0.5), 0, 3)", i,
                             l.indicesAreColour ? " * 255.0" : "");
                else
                    snprintf(idx, sizeof idx, "%d", i);
                Add(s, "  pe += w[%d] * (uWV[%s] * p);\n  n += w[%d] * (uNM[%s] * %s);\n", i, idx, i, idx, nrm);
            }
        } else {
            Add(s, "  vec4 pe = uWV[0] * p;\n  vec3 n = uNM[0] * %s;\n", nrm);
        }
        // P is the view-space position that the lights, the local viewer and point scaling measure
        // from.
        s += "  gl_Position = uProj * pe;\n  vec3 P = pe.xyz / (pe.w == 0.0 ? 1.0 : pe.w);\n";
        // The length test keeps a zero normal as it is, since normalizing it would be undefined.
        if (k.normalize && l.hasNormal)
            s += "  if (dot(n, n) > 0.0) n = normalize(n);\n";
    }
    const char *c0 = l.hasColour0 ? "aColour0" : "vec4(1.0)";
    const char *c1 = l.hasColour1 ? "aColour1" : "vec4(0.0)";
    // Pre-transformed vertices skip lighting whatever the key says: their branch above has no
    // view-space position and declares no n, which the lighting code reads.
    if (k.lighting && !l.pretransformed) {
        Add(s, "  vec4 md = %s;\n  vec4 ma = %s;\n  vec4 ms = %s;\n  vec4 me = %s;\n",
            ColourSource(k.diffuseSrc, "uMatDiffuse"), ColourSource(k.ambientSrc, "uMatAmbient"),
            ColourSource(k.specularSrc, "uMatSpecular"), ColourSource(k.emissiveSrc, "uMatEmissive"));
        s += "  vec3 amb = uAmbient.rgb;\n  vec3 dif = vec3(0.0);\n  vec3 spe = vec3(0.0);\n"
             "  vec3 L; float att; float ndl;\n";
        // The light loop is unrolled into the source, one block for each slot in use. Slots of
        // type 0 emit nothing, and gaps between used slots are fine because the slot number
        // indexes the uniform arrays directly.
        for (int i = 0; i < GL9_MAX_DRAW_LIGHTS; i++) {
            int t = k.lightTypes[i];
            if (!t)
                continue;
            if (t == D3DLIGHT_DIRECTIONAL) {
                Add(s, "  L = -uLDir[%d]; att = 1.0;\n", i);
            } else {
                // uLAtt holds the constant, linear and quadratic factors in xyz and the range in
                // w; beyond the range the light gives nothing. With factors 1, 0, 0.01 and a
                // distance of 10, att is 1 / (1 + 1) = 0.5. The 1e-20 floor avoids a division by
                // zero when all factors are 0. The brace opened here stays open for the spot code
                // and is closed after it.
                Add(s, "  { vec3 d = uLPos[%d] - P; float dist = length(d); L = dist > 0.0 ? d / dist : vec3(0.0);\n"
                       "    att = dist > uLAtt[%d].w ? 0.0 : 1.0 / max(uLAtt[%d].x + uLAtt[%d].y * dist + uLAtt[%d].z * dist * dist, 1e-20);\n",
                    i, i, i, i, i);
                // rho is the cosine between the spot's axis and the direction to the vertex. Above
                // uLSpot.x the light is full, at or below uLSpot.y it is dark, and between them it
                // falls off with exponent uLSpot.z. With x = 0.9, y = 0.7, z = 1 and rho = 0.8 the
                // factor is 0.5.
                if (t == D3DLIGHT_SPOT)
                    Add(s, "    float rho = dot(-L, uLDir[%d]);\n"
                           "    att *= rho > uLSpot[%d].x ? 1.0 : rho <= uLSpot[%d].y ? 0.0 :\n"
                           "        pow((rho - uLSpot[%d].y) / max(uLSpot[%d].x - uLSpot[%d].y, 1e-6), uLSpot[%d].z);\n",
                        i, i, i, i, i, i, i);
                s += "  }\n";
            }
            // Ambient light is attenuated but does not depend on the normal, so it also reaches
            // surfaces turned away from the light.
            Add(s, "  amb += att * uLAmbient[%d].rgb;\n  ndl = max(dot(n, L), 0.0);\n  dif += att * ndl * uLDiffuse[%d].rgb;\n",
                i, i);
            if (k.specular) {
                if (k.localViewer)
                    s += "  { vec3 V = length(P) > 0.0 ? normalize(-P) : vec3(0.0, 0.0, -1.0); vec3 H = normalize(V + L);\n";
                else
                    s += "  { vec3 H = normalize(vec3(0.0, 0.0, 1.0) + L);\n";
                // A surface facing away from the light gets no highlight even if H lies on its
                // side. Testing nh also avoids pow(0, 0), which GLSL leaves undefined.
                Add(s, "    float nh = max(dot(n, H), 0.0);\n"
                       "    if (ndl > 0.0 && nh > 0.0) spe += att * pow(nh, uMatPower) * uLSpecular[%d].rgb; }\n",
                    i);
            }
        }
        // Alpha comes from the diffuse and specular sources alone; lights never change it.
        // Gl9OutputAlphaIsOne relies on this for vDiffuse.a.
        s += "  vDiffuse = vec4(clamp(me.rgb + ma.rgb * amb + md.rgb * dif, 0.0, 1.0), clamp(md.a, 0.0, 1.0));\n"
             "  vSpecular = vec4(clamp(ms.rgb * spe, 0.0, 1.0), clamp(ms.a, 0.0, 1.0));\n";
    } else {
        Add(s, "  vDiffuse = %s;\n  vSpecular = %s;\n", c0, c1);
    }
    // The first stage with colorOp 0 ends the cascade, even if later ones are filled in. The
    // declarations above and both loops in FragmentSource stop by the same test, which keeps the
    // vTex outputs and inputs paired.
    for (int i = 0; i < GL9_STAGES && k.stages[i].colorOp; i++) {
        int set = k.stages[i].texCoord & 7;
        if (l.texDims[set]) {
            // Indexed by the number of components the vertex supplies; missing ones become 0, 0, 1
            // in y, z, w. Set 1 with two components gives vec4(aTex1.xy, 0.0, 1.0). The entries
            // are used as format strings, and entry 0 is never reached because of the test above.
            const char *fill[] = {"", "vec4(aTex%d.x, 0.0, 0.0, 1.0)", "vec4(aTex%d.xy, 0.0, 1.0)",
                                  "vec4(aTex%d.xyz, 1.0)", "aTex%d"};
            char expr[64];
            snprintf(expr, sizeof expr, fill[l.texDims[set]], set);
            Add(s, "  vTex%d = %s;\n", i, expr);
        } else {
            Add(s, "  vTex%d = vec4(0.0, 0.0, 0.0, 1.0);\n", i);
        }
    }
    // points: the size Direct3D gives them
    const char *size = l.hasPsize ? "aPsize" : "uPoint.x";
    // The scaled size is viewport height * size * sqrt(1 / (A + B*d + C*d*d)), then clamped to the
    // limits in uPoint.y and z. For height 768, size 1, factors 0, 0, 1 and d = 8 that is 96
    // pixels. Pre-transformed points have no distance to scale by and keep their size in pixels.
    if (k.pointScale && !l.pretransformed)
        Add(s, "  { float d = length(P); gl_PointSize = clamp(uViewport.w * %s * sqrt(1.0 / max(uPointScale.x + uPointScale.y * d + uPointScale.z * d * d, 1e-20)), uPoint.y, uPoint.z); }\n",
            size);
    else
        Add(s, "  gl_PointSize = clamp(%s, uPoint.y, uPoint.z);\n", size);
    s += "}\n";
    return s;
}

// Gives the GLSL expression for a texture-stage argument, always a vec4 so that Op can combine any
// two. The names cur, tex and temp are locals of the main that FragmentSource writes.
std::string Arg(int arg, int stage, bool alpha)
{
    std::string base;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: base = "vDiffuse"; break;
    case D3DTA_CURRENT: base = "cur"; break;
    case D3DTA_TEXTURE: base = "tex"; break;
    case D3DTA_TFACTOR: base = "uTFactor"; break;
    case D3DTA_SPECULAR: base = "vSpecular"; break;
    case D3DTA_TEMP: base = "temp"; break;
    default: base = "vec4(1.0)"; break;
    }
    // The complement is applied before alpha is replicated, so both flags together give 1 - alpha
    // in all four components.
    if (arg & D3DTA_COMPLEMENT)
        base = "(vec4(1.0) - " + base + ")";
    if ((arg & D3DTA_ALPHAREPLICATE) || alpha)
        base = "vec4(" + base + ".a)";
    return base;
}

// Returns the text of one stage operation. Results may leave 0..1; FragmentSource clamps them.
// Arguments can appear twice in the text, as in ADDSMOOTH, so they must be plain expressions
// without side effects.
std::string Op(int op, const std::string &a0, const std::string &a1, const std::string &a2)
{
    switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE2X: return "(" + a1 + " * " + a2 + " * 2.0)";
    case D3DTOP_MODULATE4X: return "(" + a1 + " * " + a2 + " * 4.0)";
    case D3DTOP_ADD: return "(" + a1 + " + " + a2 + ")";
    case D3DTOP_ADDSIGNED: return "(" + a1 + " + " + a2 + " - vec4(0.5))";
    case D3DTOP_ADDSIGNED2X: return "((" + a1 + " + " + a2 + " - vec4(0.5)) * 2.0)";
    case D3DTOP_SUBTRACT: return "(" + a1 + " - " + a2 + ")";
    case D3DTOP_ADDSMOOTH: return "(" + a1 + " + " + a2 + " - " + a1 + " * " + a2 + ")";
    // mix returns its second operand at factor 1, hence the reversed order: an alpha of 1 selects
    // a1 and 0 selects a2. The other blends and LERP follow the same order.
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", vDiffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", tex.a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + a2 + ", " + a1 + ", uTFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM: return "(" + a1 + " + " + a2 + " * (1.0 - tex.a))";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", cur.a)";
    // Maps both colours from 0..1 to signed vectors; the factor 4 makes up for the halved range of
    // each. Two inputs of (1, 0.5, 0.5) give 4 * 0.25 = 1.
    case D3DTOP_DOTPRODUCT3:
        return "vec4(4.0 * dot((" + a1 + ").rgb - vec3(0.5), (" + a2 + ").rgb - vec3(0.5)))";
    case D3DTOP_MULTIPLYADD: return "(" + a0 + " + " + a1 + " * " + a2 + ")";
    case D3DTOP_LERP: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    case D3DTOP_MODULATE:
    // Operations without a case of their own also end up as a plain product.
    default: return "(" + a1 + " * " + a2 + ")";
    }
}

// Gives the condition under which a pixel passes. Here a is the pixel's alpha as a whole number
// from 0 to 255, so uAlphaRef must be on that scale too; the exact == and != depend on it.
const char *CompareOp(int func)
{
    switch (func) {
    case D3DCMP_NEVER: return "false";
    case D3DCMP_LESS: return "a < uAlphaRef";
    case D3DCMP_EQUAL: return "a == uAlphaRef";
    case D3DCMP_LESSEQUAL: return "a <= uAlphaRef";
    case D3DCMP_GREATER: return "a > uAlphaRef";
    case D3DCMP_NOTEQUAL: return "a != uAlphaRef";
    case D3DCMP_GREATEREQUAL: return "a >= uAlphaRef";
    default: return "true";
    }
}

// Builds the fragment shader: cur starts as the diffuse colour, passes through the stages in
// order, then takes the specular colour and the alpha test.
std::string FragmentSource(const Gl9ProgramKey &k)
{
    std::string s = "#version 450\n";
    const char *q = k.flat ? "flat " : "";
    Add(s, "%sin vec4 vDiffuse;\n%sin vec4 vSpecular;\n", q, q);
    for (int i = 0; i < GL9_STAGES && k.stages[i].colorOp; i++) {
        Add(s, "in vec4 vTex%d;\n", i);
        // The binding in the layout ties each sampler to the texture unit of its stage, so no
        // sampler uniform has to be set after linking.
        if (k.stages[i].hasTexture)
            Add(s, "layout(binding=%d) uniform sampler2D uSampler%d;\n", i, i);
    }
    s += "uniform vec4 uTFactor;\nuniform float uAlphaRef;\nlayout(location=0) out vec4 oColour;\n"
         "void main() {\n  vec4 cur = vDiffuse;\n  vec4 temp = vec4(0.0);\n  vec4 tex = vec4(1.0);\n  vec4 r;\n";
    for (int i = 0; i < GL9_STAGES && k.stages[i].colorOp; i++) {
        const Gl9ProgramKey::Stage &st = k.stages[i];
        if (st.hasTexture) {
            if (k.pointSprite)
                Add(s, "  tex = texture(uSampler%d, gl_PointCoord);\n", i);
            else
                Add(s, "  tex = texture(uSampler%d, vTex%d.xy);\n", i, i);
        } else {
            // Resets tex so that a stage without a texture reads white, not the texel an earlier
            // stage left there.
            s += "  tex = vec4(1.0);\n";
        }
        std::string rgb = Op(st.colorOp, Arg(st.colorArg0, i, false), Arg(st.colorArg1, i, false),
                             Arg(st.colorArg2, i, false));
        // A disabled alpha operation passes on the alpha of cur, also when the stage writes to
        // temp.
        std::string alpha = st.alphaOp == D3DTOP_DISABLE
                                ? std::string("cur")
                                : Op(st.alphaOp, Arg(st.alphaArg0, i, true), Arg(st.alphaArg1, i, true),
                                     Arg(st.alphaArg2, i, true));
        // Colour and alpha are computed together into r before either register is overwritten, so
        // both read the values from before this stage. The clamp after each stage matters to the
        // next: 0.8 * 0.9 * 2 = 1.44 goes on as 1.
        Add(s, "  r = clamp(vec4((%s).rgb, (%s).a), 0.0, 1.0);\n", rgb.c_str(), alpha.c_str());
        Add(s, "  %s = r;\n", (st.resultArg & D3DTA_SELECTMASK) == D3DTA_TEMP ? "temp" : "cur");
    }
    // Specular is added after the last stage and to the colour only, so it cannot affect the alpha
    // test.
    if (k.specular)
        s += "  cur.rgb = clamp(cur.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    // Alpha is rounded to the nearest of 256 steps before comparing: 0.5 becomes floor(128.0) =
    // 128.
    if (k.alphaFunc)
        Add(s, "  float a = floor(clamp(cur.a, 0.0, 1.0) * 255.0 + 0.5);\n  if (!(%s)) discard;\n",
            CompareOp(k.alphaFunc));
    s += "  oColour = cur;\n}\n";
    return s;
}

// Returns a shader the caller must delete, or 0 on failure. The log may be null; otherwise it
// receives the compiler's message followed by the generated source, which exists nowhere else to
// look it up.
uint32_t Compile(GLenum type, const std::string &src, std::string *log)
{
    GLuint sh = glCreateShader(type);
    const char *text = src.c_str();
    glShaderSource(sh, 1, &text, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(sh, sizeof buf, nullptr, buf);
        if (log)
            *log = std::string(buf) + "\n" + src;
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

}   // namespace

// Follows the alpha path of FragmentSource stage by stage, tracking only whether each register is
// known to be 1. True is a proof, false merely means not proven, so doubtful cases must answer
// false. A change to the alpha handling in Arg, Op or FragmentSource has to be matched here.
bool Gl9OutputAlphaIsOne(const Gl9ProgramKey &k, const Gl9AlphaInputs &in)
{
    // vDiffuse.a: the material's or the vertex colour's alpha when lit,
    // else the vertex colour's (opaque white without one)
    bool diffuse = k.lighting ? (k.diffuseSrc == 0 && in.materialDiffuse) || (k.diffuseSrc == 1 && in.vertexColour)
                              : !k.layout.hasColour0 || in.vertexColour;
    // The same start as in the shader: cur is the diffuse colour and temp is zero.
    bool cur = diffuse, temp = false;
    for (int i = 0; i < GL9_STAGES && k.stages[i].colorOp; i++) {
        const Gl9ProgramKey::Stage &st = k.stages[i];
        // A stage without a texture reads opaque white.
        bool tex = !st.hasTexture || in.texture[i];
        // every argument lies in [0, 1]: a complement is 1 only where its
        // argument is 0, which is not tracked
        auto one = [&](int arg) {
            if (arg & D3DTA_COMPLEMENT)
                return false;
            switch (arg & D3DTA_SELECTMASK) {
            case D3DTA_DIFFUSE: return diffuse;
            case D3DTA_CURRENT: return cur;
            case D3DTA_TEXTURE: return tex;
            case D3DTA_TFACTOR: return in.textureFactor;
            case D3DTA_SPECULAR: return false;
            case D3DTA_TEMP: return temp;
            default: return true;   // read as opaque white
            }
        };
        bool a;
        switch (st.alphaOp) {
        case D3DTOP_DISABLE: a = cur; break;
        case D3DTOP_SELECTARG1: a = one(st.alphaArg1); break;
        case D3DTOP_SELECTARG2: a = one(st.alphaArg2); break;
        // 1 * 1 is 1, and the doubled and quadrupled products are clamped back to 1.
        case D3DTOP_MODULATE:
        case D3DTOP_MODULATE2X:
        case D3DTOP_MODULATE4X: a = one(st.alphaArg1) && one(st.alphaArg2); break;
        // the sum is clamped: one term of 1 makes it 1
        case D3DTOP_ADD: a = one(st.alphaArg1) || one(st.alphaArg2); break;
        // Other operations count as unknown, even where particular inputs would give 1.
        default: a = false; break;
        }
        ((st.resultArg & D3DTA_SELECTMASK) == D3DTA_TEMP ? temp : cur) = a;
    }
    // Only cur reaches the output; specular and the alpha test leave its alpha unchanged.
    return cur;
}

// Compiles both shaders, links them and stores the uniform locations. On failure the GL objects
// made so far are deleted and name stays 0; the locations are then not set. On success the caller
// owns the program.
bool Gl9BuildProgram(const Gl9ProgramKey &key, Gl9Program *out, std::string *log)
{
    out->name = 0;
    uint32_t vs = Compile(GL_VERTEX_SHADER, VertexSource(key), log);
    if (!vs)
        return false;
    uint32_t fs = Compile(GL_FRAGMENT_SHADER, FragmentSource(key), log);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // Attached shaders are only marked for deletion here and go away with the program, so both the
    // success and the failure path need to delete nothing but the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(prog, sizeof buf, nullptr, buf);
        if (log)
            *log = buf;
        glDeleteProgram(prog);
        return false;
    }
    out->name = prog;
    // Uniforms this key's source does not use, such as the lights of an unlit program, get
    // location -1, which glUniform calls silently ignore. Uploads can therefore be the same for
    // every program.
    auto loc = [&](const char *n) { return glGetUniformLocation(prog, n); };
    out->uWV = loc("uWV");
    out->uNM = loc("uNM");
    out->uProj = loc("uProj");
    out->uViewport = loc("uViewport");
    out->uMatDiffuse = loc("uMatDiffuse");
    out->uMatAmbient = loc("uMatAmbient");
    out->uMatSpecular = loc("uMatSpecular");
    out->uMatEmissive = loc("uMatEmissive");
    out->uMatPower = loc("uMatPower");
    out->uAmbient = loc("uAmbient");
    out->uLDiffuse = loc("uLDiffuse");
    out->uLSpecular = loc("uLSpecular");
    out->uLAmbient = loc("uLAmbient");
    out->uLPos = loc("uLPos");
    out->uLDir = loc("uLDir");
    out->uLAtt = loc("uLAtt");
    out->uLSpot = loc("uLSpot");
    out->uPoint = loc("uPoint");
    out->uPointScale = loc("uPointScale");
    out->uTFactor = loc("uTFactor");
    out->uAlphaRef = loc("uAlphaRef");
    return true;
}
